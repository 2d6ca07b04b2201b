// The whole application signing in, opening account settings and signing out, round after
// round, against a server that answers each request after 50 to 150 ms, while a screen reader walks
// its window; ends with status 0 if the program lived through every round.
//
// usage: signing_in_reading_demo ROUNDS (starts when a line arrives on its standard input)
#include "screens/dashboard/view/dashboard_page.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/common/signed_in_page.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/domain_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const QByteArray profile = R"({"id":"u1","email":"vet@x.org","firstName":"Ada","lastName":"Lovelace"})";

QByteArray sessions() {
    std::vector<Json> list;
    for (int i = 1; i <= 5; ++i)
        list.push_back({{"id", "s" + std::to_string(i)}, {"clientType", "corvane"}, {"browser", "Firefox"},
                        {"operatingSystem", "Linux"}, {"lastAccess", 1700000000000 + i}});
    return QByteArray::fromStdString(Json(std::move(list)).dump());
}

// Enough answers for every round, each after its own delay; the last one repeats.
QList<CannedResponse> slowly(const CannedResponse& answer) {
    QList<CannedResponse> answers;
    for (int i = 0; i < 2000; ++i)
        answers.append(answer.after(std::chrono::milliseconds(QRandomGenerator::global()->bounded(50, 151))));
    return answers;
}

template <typename Widget>
Widget* shown(App& app, const QString& key) {
    Widget* widget = AppHarness::find<Widget>(app, key);
    return widget && widget->isVisible() && widget->isEnabled() ? widget : nullptr;
}

// One round: sign in on the login page with Enter in the password field, open account settings with the gear once the
// dashboard shows the user, sign out once the sessions are listed.
class Rounds {
public:
    enum class Progress { going, done, stuck };

    Rounds(App& app, int rounds) : _app(app), _left(rounds) { _inPhase.start(); }

    // Takes the next step the page shown allows.
    Progress step() {
        const QString location = _app.router().location();
        // Far longer than any step takes with answers after 150 ms at most.
        if (_phase != Phase::done && _inPhase.hasExpired(30000)) {
            constexpr const char* names[] = {"signing in", "opening settings", "signing out", "leaving settings"};
            std::fprintf(stderr, "stuck %s at %s\n", names[int(_phase)], qPrintable(location));
            return Progress::stuck;
        }
        switch (_phase) {
        case Phase::signingIn:
            if (location == QStringLiteral("/login"))
                signIn();
            break;
        case Phase::openingSettings:
            if (location == QStringLiteral("/"))
                openSettings();
            break;
        case Phase::signingOut:
            if (location == QStringLiteral("/account-settings"))
                signOut();
            break;
        case Phase::leaving:
            if (location == QStringLiteral("/login"))
                moveTo(--_left > 0 ? Phase::signingIn : Phase::done);
            break;
        case Phase::done:
            return Progress::done;
        }
        return Progress::going;
    }

private:
    enum class Phase { signingIn, openingSettings, signingOut, leaving, done };

    void moveTo(Phase next) {
        _phase = next;
        _inPhase.start();
    }

    void signIn() {
        auto* email = shown<QLineEdit>(_app, LoginForm::emailInputKey);
        auto* password = shown<QLineEdit>(_app, LoginForm::passwordInputKey);
        if (!email || !password)
            return;
        // Filled in as a password manager does: with a screen reader on, each typed key waits for the
        // accessibility bus, which under load hands some of them back out of order.
        if (email->text() != signInEmail || password->text() != signInPassword) {
            email->setText(signInEmail);
            password->setText(signInPassword);
            return;
        }
        QTest::keyClick(password, Qt::Key_Return);
        moveTo(Phase::openingSettings);
    }
    void openSettings() {
        auto* userId = shown<QLabel>(_app, DashboardPage::userIdKey);
        auto* gear = shown<QToolButton>(_app, SignedInPage::settingsButtonKey);
        // Until the sign-in has settled, every page asked for leads to the dashboard.
        const bool settled = std::holds_alternative<authentication_state::Authenticated>(_app.authenticationBloc()->state());
        if (!userId || !gear || userId->text().isEmpty() || !settled)
            return;
        gear->click();
        moveTo(Phase::signingOut);
    }
    void signOut() {
        auto* list = shown<QAbstractItemView>(_app, AuthSessionList::listKey);
        auto* logout = shown<QToolButton>(_app, SignedInPage::logoutButtonKey);
        if (!list || !logout || list->model()->rowCount() == 0)
            return;
        logout->click();
        moveTo(Phase::leaving);
        std::fprintf(stderr, "rounds left: %d\n", _left - 1);
    }

    static inline const QString signInEmail = QStringLiteral("vet@x.org");
    static inline const QString signInPassword = QStringLiteral("Abcdefg1");

    App& _app;
    int _left;
    Phase _phase = Phase::signingIn;
    QElapsedTimer _inPhase;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    ScriptedHttpServer server;
    const QByteArray tokens = tokenAnswer(vetAccessToken(), refreshTokenFor("s1"));
    server.on("POST", "/auth/login", slowly(CannedResponse::json(200, tokens)));
    server.on("GET", "/user/profile", slowly(CannedResponse::json(200, profile)));
    server.on("GET", "/auth/sessions", slowly(CannedResponse::json(200, sessions())));
    server.on("DELETE", "/auth/logout", slowly(CannedResponse::json(200, "")));
    const AppHarness harness(server.baseUrl(),
                             QStringLiteral("corvane-a11y-%1").arg(QCoreApplication::applicationPid()));
    const auto app = harness.startApp();
    Rounds script(*app, rounds);

    QTimer pace;
    pace.setInterval(30);
    QObject::connect(&pace, &QTimer::timeout, &application, [&] {
        const Rounds::Progress progress = script.step();
        if (progress == Rounds::Progress::stuck)
            application.exit(3);
        // Ends with nothing in flight: the last sign-out has been answered.
        if (progress == Rounds::Progress::done && server.requestsTo(QStringLiteral("/auth/logout")).size() == rounds) {
            pace.stop();
            QTimer::singleShot(300ms, &application, &QApplication::quit);
        }
    });
    QSocketNotifier go(0, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &application, [&] {
        go.setEnabled(false);
        pace.start();
    });
    return application.exec();
}
