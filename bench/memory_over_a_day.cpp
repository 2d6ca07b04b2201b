// Memory over a working day: the whole application, set up as main sets it up (names, language, proxy,
// icons, the colour scheme) and driven by keyboard, signs in and out many times, and visits account
// settings many times, against the development backend (in its own process, so that only the
// application's memory is measured) and a private keychain. Prints the resident memory after the
// first ten rounds and after the rest, and the growth per round.
// usage: scripts/with-keyring.sh build/bin/memory_over_a_day [ROUNDS [untrimmed]]   (QT_QPA_PLATFORM=offscreen)
#include "app/app.h"
#include "app/desktop_setup.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/devserver_process.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace corvane;
using namespace corvane::test;

namespace {

// With trimming, what the application holds; without it, also what the allocator keeps for reuse.
bool trimming = true;

double residentKiB() {
    if (trimming)
        malloc_trim(0);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

void press(QKeyCombination keys) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

void require(bool held, const char* what) {
    if (!held)
        throw std::runtime_error(what);
}

void signIn(App& app) {
    require(AppHarness::reaches(app, QStringLiteral("/login")), "the login page");
    auto* email = AppHarness::find<QLineEdit>(app, LoginForm::emailInputKey);
    auto* password = AppHarness::find<QLineEdit>(app, LoginForm::passwordInputKey);
    email->clear();
    password->clear();
    QTest::keyClicks(email, QStringLiteral("vet@corvane.test"));
    QTest::keyClicks(password, QStringLiteral("VetPassword1"));
    drain();
    QTest::keyClick(password, Qt::Key_Return);
    require(AppHarness::reaches(app, QStringLiteral("/")), "the dashboard");
}

void signOut(App& app) {
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    require(AppHarness::reaches(app, QStringLiteral("/login")), "the login page after signing out");
}

void visitSettings(App& app) {
    press(Qt::CTRL | Qt::Key_Comma);
    require(AppHarness::reaches(app, QStringLiteral("/account-settings")), "account settings");
    require(waitUntil([&] { return app.router().currentPage()->findChild<QWidget*>(AuthSessionList::listKey) &&
                                   app.router().currentPage()->findChild<QWidget*>(AuthSessionList::listKey)->isVisible(); }),
            "the sessions");
    app.router().go(QStringLiteral("/"));
    require(AppHarness::reaches(app, QStringLiteral("/")), "the dashboard again");
}

template <typename Round>
void measure(const char* name, int rounds, Round&& round) {
    for (int i = 0; i < 10; ++i)
        round();
    const double settled = residentKiB();
    for (int i = 0; i < rounds; ++i)
        round();
    const double after = residentKiB();
    std::printf("%-28s after 10: %8.0f KiB  after %d more: %8.0f KiB  growth %+7.0f KiB (%+.1f KiB a round)\n", name,
                settled, rounds, after, after - settled, (after - settled) / rounds);
}

} // namespace

int main(int argc, char** argv) {
    DesktopSetup::prepareProcess();
    QApplication application(argc, argv);
    DesktopSetup::nameAndTranslate(application);
    const DesktopSetup desktop;
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 200;
    trimming = argc <= 2 || std::string(argv[2]) != "untrimmed";
    QTemporaryDir directory;
    devserver::test::DevserverProcess backend(
        {"--port", "0", "--db", directory.filePath(QStringLiteral("devserver.sqlite")).toStdString(), "--reset"},
        directory.filePath(QStringLiteral("devserver.err")).toStdString());
    if (!backend.listening()) {
        std::fprintf(stderr, "memory_over_a_day: the development backend did not start\n");
        return 1;
    }
    AppHarness harness(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(backend.port())),
                       QStringLiteral("corvane-memory-%1").arg(QCoreApplication::applicationPid()));
    auto app = harness.startApp();
    try {
        measure("sign-in and sign-out", rounds, [&] {
            signIn(*app);
            signOut(*app);
        });
        signIn(*app);
        measure("account settings visits", rounds, [&] { visitSettings(*app); });
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "memory_over_a_day: did not reach %s\n", failure.what());
        return 1;
    }
    return 0;
}
