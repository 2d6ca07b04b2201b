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
    // Each step starts once the list has followed the one before, so that the program ends with nothing
    // in flight. It starts when the reader, which sees this program on the accessibility bus, writes a line.
    constexpr std::size_t rounds = 3;
    std::size_t next = 0;
    QTimer pace;
    pace.setInterval(100);
    QObject::connect(&pace, &QTimer::timeout, &app, [&] {
        if (!std::holds_alternative<auth_session_list_state::Loaded>(card->bloc()->state()))
            return;
        if (next == rounds * steps.size()) {
            app.quit();
            return;
        }
        steps[next++ % steps.size()]();
    });
    QSocketNotifier go(0, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &app, [&] {
        go.setEnabled(false);
        pace.start();
    });
    const int status = app.exec();
    await(storage.remove(AuthenticationRepository::accessTokenKey));
    await(storage.remove(AuthenticationRepository::refreshTokenKey));
    return status;
}
