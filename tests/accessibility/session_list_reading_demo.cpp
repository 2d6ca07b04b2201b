// The security settings card whose session list loads, reloads, loses a row by deletion and changes
// from 10,000 rows to three and back, while a screen reader walks its rows; ends with status 0 if
// the program lived through it.
#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"
#include "screens/account_settings/bloc/auth_session_list_bloc.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "support/domain_fixture.h"

#include <QApplication>
#include <QListView>
#include <QSocketNotifier>
#include <QTimer>

using namespace corvane;
using namespace corvane::test;

namespace {

QByteArray sessions(int count) {
    std::vector<Json> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", "s" + std::to_string(i)}, {"clientType", "corvane"}, {"browser", "Firefox"},
                        {"operatingSystem", "Linux"}, {"lastAccess", 1700000000000 + i}});
    return QByteArray::fromStdString(Json(std::move(list)).dump());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString storageService = QStringLiteral("corvane-a11y-%1").arg(QCoreApplication::applicationPid());
    const SecureStorage storage(storageService);
    await(storage.write(AuthenticationRepository::accessTokenKey, vetAccessToken()));
    await(storage.write(AuthenticationRepository::refreshTokenKey, refreshTokenFor("s1")));

    ScriptedHttpServer server;
    const QByteArray many = sessions(10000);
    const QByteArray few = sessions(3);
    const QByteArray none = sessions(0);
    server.on("GET", "/auth/sessions", CannedResponse::json(200, many));
    server.on("DELETE", "/auth/sessions/s2", CannedResponse::json(200, ""));
    AuthenticationRepository authRepository(server.baseUrl().toString(), SecureStorage(storageService));
    UserRepository userRepository(authRepository, server.baseUrl().toString());
    auto authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Session list"));
    window.resize(800, 600);
    auto* card = new SecuritySettingsCard(authRepository, authenticationBloc, &window);
    card->setGeometry(0, 0, 800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focused, as when a vet reads the rows with the arrow keys: each reload moves the focus to a new row.
    card->findChild<QListView*>(AuthSessionList::listKey)->setFocus();

    const auto loadWith = [&](const QByteArray& answer) {
        server.on("GET", "/auth/sessions", CannedResponse::json(200, answer));
        card->bloc()->add(auth_session_list_event::FetchAuthSessions{});
    };
    const std::vector<std::function<void()>> steps = {
        [&] { loadWith(many); },
        [&] { card->bloc()->add(auth_session_list_event::DeleteAuthSession{QStringLiteral("s2")}); },
        [&] { loadWith(few); },
        [&] { loadWith(many); },
        [&] { loadWith(none); },
        [&] { loadWith(few); },
        [&] { card->bloc()->add(auth_session_list_event::DeleteAuthSession{QStringLiteral("s2")}); },
        [&] { loadWith(many); },
    };
    // Starts when the reader, which sees this program on the accessibility bus, writes a line.
    QSocketNotifier go(0, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &app, [&] {
        go.setEnabled(false);
        constexpr int rounds = 3;
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < steps.size(); ++i)
                QTimer::singleShot(static_cast<int>(round * steps.size() + i) * 250, &app, steps[i]);
        QTimer::singleShot(static_cast<int>(rounds * steps.size() + 2) * 250, &app, &QApplication::quit);
    });
    const int status = app.exec();
    await(storage.remove(AuthenticationRepository::accessTokenKey));
    await(storage.remove(AuthenticationRepository::refreshTokenKey));
    return status;
}
