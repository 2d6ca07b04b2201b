#include "support/app_fixture.h"
#include "platform/log_capture.h"
#include "support/domain_fixture.h"
#include "app/app.h"
#include "screens/dashboard/view/dashboard_page.h"
#include "screens/login/view/login_form.h"
#include "screens/common/utils/stream_to_listenable.h"
#include "screens/splash/splash_page.h"
#include "platform/widgets/scaffold.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;
using namespace std::chrono_literals;

namespace {

const char* profile = R"({"id":"u1","email":"vet@x.org"})";

// The whole application against a scripted server and this run's own keychain entries.
class AppFixture : public RepositoryFixture {
public:
    App& app() {
        if (!_app)
            _app = harness.createApp();
        return *_app;
    }
    bool reaches(const QString& location) { return AppHarness::reaches(app(), location); }
    template <typename Widget>
    Widget* find(const QString& key) const {
        return AppHarness::find<Widget>(*_app, key);
    }

    AppHarness harness{server.baseUrl(), storageService};
    std::unique_ptr<App> _app;
};

} // namespace

TEST_F(AppFixture, TheWindowComesBackWhereItWasLeft) {
    app().show();
    EXPECT_EQ(app().window().size(), QSize(1024, 720)) << "the first start";
    // Settled first: the look-up of stored tokens ends before the application is taken down.
    ASSERT_TRUE(reaches(QStringLiteral("/login")));
    app().window().setGeometry(40, 50, 900, 650);
    const QRect left = app().window().geometry();
    _app.reset();
    app().show();
    EXPECT_EQ(app().window().geometry(), left);
    EXPECT_TRUE(reaches(QStringLiteral("/login")));
}

// A screen reader names the application's window by its title, as a window.
TEST_F(AppFixture, TheWindowIsReadAsAWindowNamedByItsTitle) {
    app().show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&app().window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Corvane"));
    // The look-up of stored tokens ends before the application does.
    EXPECT_TRUE(reaches(QStringLiteral("/login")));
}

TEST_F(AppFixture, WithoutTokensTheSplashPageLeadsToLogin) {
    const ScopedLogCapture capture;
    app().show();
    EXPECT_EQ(app().window().windowTitle(), QStringLiteral("Corvane"));
    EXPECT_EQ(app().router().location(), QStringLiteral("/splash"));
    EXPECT_EQ(app().router().currentPage()->objectName(), SplashPage::pageKey);
    const QStringList firstEvaluation = capture->messagesOf(QStringLiteral("App"));
    EXPECT_EQ(firstEvaluation, QStringList({"AuthenticationState: AuthenticationState.initial()", "currentRoute: /",
                                            "redirectPath: null"}));
    EXPECT_TRUE(reaches(QStringLiteral("/login")));
    EXPECT_TRUE(std::holds_alternative<Unauthenticated>(app().authenticationBloc()->state()));
}

// The redirect rule adds events; their handlers run afterwards, never inside the rule.
TEST_F(AppFixture, EventsAddedByTheRuleAreHandledAfterItHasDecided) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    const ScopedLogCapture capture;
    app().show();
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<Authenticated>(app().authenticationBloc()->state()); }));
    QStringList lines;
    for (const LogRecord& record : capture->records())
        if (record.logger == u"App" || record.logger == u"AuthenticationBloc" || record.logger == u"_StreamToListenable")
            lines << record.logger + QStringLiteral(": ") + record.message;
    const auto after = [&](const QString& earlier, const QString& later) {
        const qsizetype e = lines.indexOf(earlier);
        const qsizetype l = lines.indexOf(later);
        return e >= 0 && l > e;
    };
    EXPECT_TRUE(after(QStringLiteral("App: redirectPath: null"),
                      QStringLiteral("_StreamToListenable: Stream event received: AuthenticationState.loading()")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(after(QStringLiteral("App: redirectPath: /"), QStringLiteral("AuthenticationBloc: redirected after login")))
        << lines.join(u'\n').toStdString();
}

TEST_F(AppFixture, StoredTokenReturnsToTheDashboardAndSignOutLeadsToLogin) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    app().show();
    QApplication::setActiveWindow(&app().window());
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    EXPECT_EQ(QApplication::focusWidget(), find<QToolButton>(Scaffold::openDrawerButtonKey)) << "keyboard users start at the menu";
    auto* userId = find<QLabel>(DashboardPage::userIdKey);
    ASSERT_NE(userId, nullptr);
    EXPECT_TRUE(waitUntil([&] { return userId->text() == QStringLiteral("UserID: u1"); }));
    EXPECT_EQ(find<QLabel>(Scaffold::titleKey)->text(), QStringLiteral("Corvane - Dashboard"));

    for (const QString& path : {QStringLiteral("/login"), QStringLiteral("/splash"), QStringLiteral("/sign-up")}) {
        app().router().go(path);
        EXPECT_EQ(app().router().location(), path) << "signed in, " << path.toStdString() << " is not redirected";
    }
    app().router().go(QStringLiteral("/"));

    auto* logout = find<QToolButton>(DashboardPage::logoutButtonKey);
    QTest::mouseClick(logout, Qt::LeftButton);
    QTest::mouseClick(logout, Qt::LeftButton);
    EXPECT_TRUE(reaches(QStringLiteral("/login")));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
}

// The settings action on its own page navigates there as from anywhere else: the redirect rule runs
// and says so, and the page stays, with what is typed in it.
TEST_F(AppFixture, TheSettingsActionOnItsOwnPageRunsTheRedirectRuleAndKeepsThePage) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    app().show();
    QApplication::setActiveWindow(&app().window());
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    // Until the start-up sign-in has settled, the redirect rule sends a signed-in vet to the dashboard.
    ASSERT_TRUE(waitUntil([&] {
        return std::holds_alternative<authentication_state::Authenticated>(app().authenticationBloc()->state());
    }));
    QTest::mouseClick(find<QToolButton>(DashboardPage::settingsButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(QStringLiteral("/account-settings")));
    drain();
    const QPointer<QWidget> shown = app().router().currentPage();
    const ScopedLogCapture capture;
    QTest::mouseClick(find<QToolButton>(DashboardPage::settingsButtonKey), Qt::LeftButton);
    drain();
    const QStringList lines = capture->messagesOf(QStringLiteral("App"));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("AuthenticationState: AuthenticationState.authenticated(")));
    EXPECT_EQ(lines[1], QStringLiteral("redirectPath: null"));
    EXPECT_EQ(app().router().location(), QStringLiteral("/account-settings"));
    EXPECT_EQ(app().router().currentPage(), shown) << "the page was built anew and dropped what was typed";
}

// Each shortcut works through the real window, is named in its button's tooltip, and is the key
// binding screen readers read for the button.
TEST_F(AppFixture, KeyboardShortcutsDoWhatTheirButtonsDo) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    app().show();
    QApplication::setActiveWindow(&app().window());
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    const auto sessionLoads = [&] { return server.requestsTo(QStringLiteral("/auth/sessions")).size(); };
    const auto dialog = [&] { return app().window().findChild<QDialog*>(); };
    qsizetype loadsBefore = 0;
    struct Step {
        const char* name;
        std::function<void()> prepare;
        QKeySequence keys;
        const char* buttonKey;
        std::function<bool()> happened;
    };
    const Step steps[] = {
        {"Ctrl+, opens account settings", [] {}, QKeySequence(Qt::CTRL | Qt::Key_Comma), "settingsButton",
         [&] { return app().router().location() == QStringLiteral("/account-settings"); }},
        {"F5 refreshes the sessions",
         [&] {
             ASSERT_TRUE(waitUntil([&] { return sessionLoads() == 1; }));
             loadsBefore = sessionLoads();
         },
         QKeySequence(Qt::Key_F5), "securityCard_refreshSessions_button", [&] { return sessionLoads() == loadsBefore + 1; }},
        {"Escape closes a dialog",
         [&] {
             QTest::mouseClick(find<QAbstractButton>(QStringLiteral("securityCard_editPassword_button")), Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return dialog() && dialog()->isVisible(); }));
             QApplication::setActiveWindow(dialog());
         },
         QKeySequence(Qt::Key_Escape), nullptr, [&] { return !dialog() || !dialog()->isVisible(); }},
        {"Escape closes the drawer",
         [&] {
             QApplication::setActiveWindow(&app().window());
             QTest::mouseClick(find<QToolButton>(Scaffold::openDrawerButtonKey), Qt::LeftButton);
             ASSERT_TRUE(find<QWidget>(QStringLiteral("drawer"))->isVisible());
         },
         QKeySequence(Qt::Key_Escape), nullptr, [&] { return !find<QWidget>(QStringLiteral("drawer"))->isVisible(); }},
        {"Ctrl+Shift+L signs out", [] {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), "logoutButton",
         [&] { return app().router().location() == QStringLiteral("/login") && !server.requestsTo(QStringLiteral("/auth/logout")).isEmpty(); }},
        {"Ctrl+Q quits", [&] { QApplication::setActiveWindow(&app().window()); }, QKeySequence(Qt::CTRL | Qt::Key_Q), nullptr,
         [&] { return !app().window().isVisible(); }},
    };
    for (const Step& step : steps) {
        step.prepare();
        if (step.buttonKey) {
            auto* button = find<QAbstractButton>(QString::fromLatin1(step.buttonKey));
            ASSERT_NE(button, nullptr) << step.name;
            EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral(" (%1)").arg(step.keys.toString(QKeySequence::NativeText))))
                << step.name << ": " << button->toolTip().toStdString();
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(access && access->actionInterface()) << step.name;
            EXPECT_EQ(access->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                      QStringList{step.keys.toString(QKeySequence::NativeText)})
                << step.name;
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << step.name;
        const QKeyCombination combination = step.keys[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
        EXPECT_TRUE(waitUntil(step.happened)) << step.name;
    }
}

TEST_F(AppFixture, SigningInOnTheLoginPageEndsOnTheDashboard) {
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshTokenFor("s1"))));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    app().show();
    QApplication::setActiveWindow(&app().window());
    ASSERT_TRUE(reaches(QStringLiteral("/login")));
    auto* email = find<QLineEdit>(LoginForm::emailInputKey);
    EXPECT_EQ(QApplication::focusWidget(), email);
    QTest::keyClicks(email, QStringLiteral("vet@x.org"));
    QTest::keyClicks(find<QLineEdit>(LoginForm::passwordInputKey), QStringLiteral("Abcdefg1"));
    drain();
    QTest::keyClick(find<QLineEdit>(LoginForm::passwordInputKey), Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    EXPECT_TRUE(waitUntil([&] { return find<QLabel>(DashboardPage::userIdKey) && find<QLabel>(DashboardPage::userIdKey)->text() == QStringLiteral("UserID: u1"); }));
    EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<Authenticated>(app().authenticationBloc()->state()); }));
}

// Two sign-ins whose user look-ups overlap, answered in either order and at either moment of the
// page change: the dashboard ends showing the user whenever the state is authenticated.
TEST_F(AppFixture, OverlappingSignInsEndOnTheDashboardShowingTheUser) {
    const struct {
        const char* name;
        bool secondByLogin;
        qsizetype answeredFirst;
        std::chrono::milliseconds between;
    } cases[] = {
        {"both by login, second first", true, 1, 0ms},
        {"both by login, second after the page change", true, 0, 400ms},
        {"by stored token first", false, 1, 400ms},
    };
    server.on("GET", "/user/profile", CannedResponse::json(200, profile).held());
    for (const auto& c : cases) {
        harness.clearKeychain();
        _app.reset();
        app().show();
        ASSERT_TRUE(reaches(QStringLiteral("/login"))) << c.name;
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        // Stored behind the application's back, which had found none.
        app().authenticationRepository().rereadTokens();
        app().authenticationBloc()->add(FetchUserFromSharedPrefs{std::nullopt, true});
        app().authenticationBloc()->add(FetchUserFromSharedPrefs{std::nullopt, c.secondByLogin});
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; })) << c.name;
        server.release(c.answeredFirst);
        pump(c.between);
        server.release(0);
        ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<Authenticated>(app().authenticationBloc()->state()) &&
                                            app().router().location() == QStringLiteral("/"); }))
            << c.name << ": " << app().authenticationBloc()->stateText().toStdString();
        pump(StreamToListenable::debounce * 2);
        EXPECT_TRUE(std::holds_alternative<Authenticated>(app().authenticationBloc()->state())) << c.name;
        ASSERT_TRUE(find<QLabel>(DashboardPage::userIdKey)) << c.name;
        EXPECT_EQ(find<QLabel>(DashboardPage::userIdKey)->text(), QStringLiteral("UserID: u1")) << c.name;
    }
}

TEST_F(AppFixture, SignUpAndVerifyEmailAreNeverRedirected) {
    app().show();
    ASSERT_TRUE(reaches(QStringLiteral("/login")));
    const ScopedLogCapture capture;
    for (const QString& path : {QStringLiteral("/sign-up"), QStringLiteral("/verify-email")}) {
        app().router().go(path);
        EXPECT_EQ(app().router().location(), path);
    }
    EXPECT_EQ(capture->messagesOf(QStringLiteral("App")),
              QStringList(2, QStringLiteral("Stop \"auth-redirect\", because navigating to SignUp or VerifyEmail Page.")));
    app().router().go(QStringLiteral("/"));
    EXPECT_EQ(app().router().location(), QStringLiteral("/login"));
}

TEST_F(AppFixture, MissingServiceUrlStopsTheFirstBuildWithItsName) {
    harness.env.loadFromText(QStringLiteral("USER_API_URL=http://127.0.0.1:1\nUPDATE_FEED_URL=http://127.0.0.1:1/a\n"), QStringLiteral("test"));
    try {
        app().show();
        FAIL() << "built without AUTH_API_URL";
    } catch (const EnvFileException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("AUTH_API_URL variable not found. A non-null fallback is required for missing entries"));
    }
}

class Dashboard : public RepositoryFixture {};

TEST_F(Dashboard, UserIdFollowsOnlyTheAuthenticatedStateAndTheDrawerWorks) {
    auto bloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    Router router({}, QStringLiteral("/"), nullptr);
    DashboardPage page(AppContext{authRepository, userRepository, bloc, router, AppPolicy{}});
    page.resize(800, 600);
    page.show();
    auto* userId = page.findChild<QLabel*>(DashboardPage::userIdKey);
    EXPECT_EQ(userId->text(), QStringLiteral("UserID: null"));

    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    bloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<AuthenticatedByLogin>(bloc->state()); }));
    EXPECT_EQ(userId->text(), QStringLiteral("UserID: null"));
    bloc->add(GotRedirectedAfterLogin{});
    drain();
    EXPECT_EQ(userId->text(), QStringLiteral("UserID: u1"));

    QTest::mouseClick(page.findChild<QToolButton*>(Scaffold::openDrawerButtonKey), Qt::LeftButton);
    EXPECT_TRUE(page.scaffold().isDrawerOpen());
    QTest::mouseClick(page.findChild<QPushButton*>(DashboardPage::drawerNotYetImplementedKey), Qt::LeftButton);
    EXPECT_TRUE(page.scaffold().isDrawerOpen());
    EXPECT_EQ(router.location(), QString());
    QTest::mouseClick(page.findChild<QPushButton*>(DashboardPage::drawerDashboardKey), Qt::LeftButton);
    EXPECT_FALSE(page.scaffold().isDrawerOpen());

    QTest::mouseClick(page.findChild<QToolButton*>(DashboardPage::settingsButtonKey), Qt::LeftButton);
    EXPECT_EQ(router.location(), QStringLiteral("/account-settings"));
}

// A profile's text is shown as it is: rendered as markup, the image it names (a FIFO that nobody
// writes) would be opened and would hang the window.
TEST_F(Dashboard, MarkupInTheProfileIsShownAsText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("image.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString id = QStringLiteral("<b>u</b><img src=\"%1\">").arg(fifo);
    server.on("GET", "/user/profile",
              CannedResponse::json(200, QByteArray::fromStdString(nlohmann::json{{"id", id.toStdString()}, {"email", "vet@x.org"}}.dump())));
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));

    auto bloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    Router router({}, QStringLiteral("/"), nullptr);
    DashboardPage page(AppContext{authRepository, userRepository, bloc, router, AppPolicy{}});
    page.resize(800, 600);
    page.show();
    bloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<AuthenticatedByLogin>(bloc->state()); }));
    bloc->add(GotRedirectedAfterLogin{});
    drain();
    page.grab();

    auto* userId = page.findChild<QLabel*>(DashboardPage::userIdKey);
    EXPECT_EQ(userId->text(), QStringLiteral("UserID: ") + id);
    for (const QLabel* label : page.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

