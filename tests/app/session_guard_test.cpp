/*
 * Runs the whole application with short idle periods or a fake screen saver on the session bus,
 * and checks when a signed-in vet is warned, kept signed in or signed out. The fixture stores
 * tokens, scripts the service's answers and starts the application; the tests then act on its
 * widgets and compare the page, the notice, the stored tokens and the revocations the server
 * received. Starting again replaces the application but not the server, so request counts run on
 * through a test and are mostly compared with an earlier count. Further tests cover the name in
 * the title bar and the reading of the settings.
 */
#include "app/app.h"
#include "screens/dashboard/view/dashboard_page.h"
#include "platform/widgets/notice_bar.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "screens/common/signed_in_page.h"
#include "screens/login/view/login_form.h"
#include "screens/session/session_guard.h"
#include "support/app_fixture.h"
#include "support/domain_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const char* docProfile = R"({"id":"u1","email":"vet@x.org","displayName":"Doc"})";
const QString idleNotice = QStringLiteral("You were signed out because this computer was idle.");
const QString lockNotice = QStringLiteral("You were signed out because the screen was locked.");

QString countdown(int seconds) {
    return QStringLiteral("You will be signed out in %1 seconds because this computer has been idle.").arg(seconds);
}

// The whole application, signed in from stored tokens, with further lines in its .env.
class SessionGuardFixture : public RepositoryFixture {
public:
    // Tokens and answers are in place before startApp(), since the start itself signs in from
    // them. The returned reference holds only until the next start, which destroys the App behind
    // it.
    App& startWithStoredTokens(const QString& moreEnv, const char* userProfile = docProfile) {
        // The App goes first, because the next statement replaces the harness that started it.
        _app.reset();
        _harness = std::make_unique<AppHarness>(server.baseUrl(), storageService, TransferLimits{}, moreEnv);
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        server.on("GET", "/user/profile", CannedResponse::json(200, userProfile));
        server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        _app = _harness->startApp();
        return *_app;
    }
    // Returns only once the sign-in has settled, so that a test's idle period is measured from a
    // known moment. Each call scripts the logout answer anew, so a test that wants another answer
    // must script it after this call.
    App& startSignedIn(const QString& moreEnv, const char* userProfile = docProfile) {
        startWithStoredTokens(moreEnv, userProfile);
        // EXPECT is used because the fatal ASSERT macros work only in functions that return void;
        // a failed start is therefore reported and the helper goes on.
        EXPECT_TRUE(AppHarness::reaches(*_app, QStringLiteral("/")));
        // Settled: the router follows the last change of state after its 300 ms debounce.
        EXPECT_TRUE(waitUntil([&] {
            return std::holds_alternative<authentication_state::Authenticated>(_app->authenticationBloc()->state());
        }));
        // The wait outlasts the 300 ms debounce by 50 ms. The Shift press after it counts as input
        // without typing anything into the page.
        pump(350ms);
        // The idle period starts again here, whatever the start took.
        QTest::keyClick(&_app->window(), Qt::Key_Shift);
        return *_app;
    }
    App& app() { return *_app; }

    template <typename Widget>
    Widget* find(const QString& key) const {
        return AppHarness::find<Widget>(*_app, key);
    }
    // The text of the current page's notice, empty while it shows none.
    QString pageNotice() const {
        // The bar is looked up at each call, as another page or another App brings its own.
        auto* bar = find<NoticeBar>(NoticeBar::noticeBarKey);
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    bool signedOut() { return AppHarness::reaches(*_app, QStringLiteral("/login"), 5s); }
    // Counts over the whole test, including earlier starts, so a test with several sign-outs has
    // to remember the count before each.
    qsizetype revocations() const { return server.requestsTo(QStringLiteral("/auth/logout")).size(); }

private:
    // Declared before the App so that it is destroyed after it, members being destroyed in reverse
    // order.
    std::unique_ptr<AppHarness> _harness;
    std::unique_ptr<App> _app;
};

// What a screen reader is told of a notice: a notification named by its text.
QString spokenText(QWidget* noticeBar) {
    // Any other role, or no accessible interface at all, gives an empty string, so comparing the
    // result with the notice checks the role and the text together.
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(noticeBar->findChild<QLabel*>(NoticeBar::textKey));
    return text && text->role() == QAccessible::Notification ? text->text(QAccessible::Name) : QString();
}

} // namespace

// The warning is short-lived, so a timer samples the page every 10 ms while signedOut() waits, and
// the samples are checked once the login page is there.
TEST_F(SessionGuardFixture, AnIdleVetIsWarnedWithACountdownThenSignedOutAndToldWhy) {
    startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0.05\n")); // 3 s; the warning for its last half
    QStringList countdownShown;
    QString focusedDuringWarning;
    // Declared after the strings its handler writes to, so the timer is destroyed before them.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString text = pageNotice();
        // Samples from the login page are left out, or its own notice would end up in the
        // countdown; a text already recorded is skipped, so each second is listed once.
        if (app().router().location() != QStringLiteral("/") || text.isEmpty() || countdownShown.contains(text))
            return;
        countdownShown << text;
        // Overwritten for each new text, so the check after the sign-out sees where the focus was
        // at the last one.
        focusedDuringWarning = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        EXPECT_EQ(find<QPushButton>(NoticeBar::buttonKey)->text(), QStringLiteral("Stay signed in"));
        EXPECT_EQ(spokenText(find<NoticeBar>(NoticeBar::noticeBarKey)), text);
    });
    watch.start(10);

    ASSERT_TRUE(signedOut());
    // The warning starts with 1.5 s left, which is shown rounded up as 2, and goes to 1 when a
    // second is left.
    EXPECT_EQ(countdownShown, QStringList({countdown(2), countdown(1)}));
    EXPECT_EQ(focusedDuringWarning, NoticeBar::buttonKey);
    EXPECT_EQ(revocations(), 1) << "the session is revoked at the service";
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    EXPECT_EQ(pageNotice(), idleNotice);
    EXPECT_EQ(spokenText(find<NoticeBar>(NoticeBar::noticeBarKey)), idleNotice);

    pump(500ms);
    EXPECT_EQ(pageNotice(), idleNotice) << "the notice lasts";
    EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("vet@x.org")) << "only the password is typed again";
    // With the address already filled in, the focus waits in the one field still to be typed.
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(LoginForm::passwordInputKey));
    typeInto(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("v"));
    EXPECT_EQ(pageNotice(), QString()) << "until the form is edited";

    // The handler uses app(), and the next start leaves no App for a while; a tick during that
    // time would follow a null pointer.
    watch.stop();
    // With the idle period off, only the logout button can end this session.
    startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
    QTest::mouseClick(find<QToolButton>(DashboardPage::logoutButtonKey), Qt::LeftButton);
    ASSERT_TRUE(signedOut());
    EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QString()) << "a sign-out asked for keeps nothing";
    EXPECT_EQ(pageNotice(), QString());
}

// Each case waits for the warning, acts once, and checks that the warning goes, the focus returns
// and a full new period begins.
TEST_F(SessionGuardFixture, InputDuringTheWarningKeepsTheVetSignedInAndStartsThePeriodAgain) {
    struct Case {
        const char* name;
        // The fixture is passed in and the widgets are looked up when the action runs, because
        // every case starts a new App after this table is built.
        std::function<void(SessionGuardFixture&)> act;
    };
    const std::vector<Case> cases{
        {"a key press", [](SessionGuardFixture&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift); }},
        {"a click", [](SessionGuardFixture& f) { QTest::mouseClick(f.app().router().currentPage(), Qt::LeftButton, {}, QPoint(300, 300)); }},
        {"a mouse movement", [](SessionGuardFixture& f) { QTest::mouseMove(f.app().router().currentPage(), QPoint(200, 250)); }},
        {"Stay signed in pressed through a screen reader",
         [](SessionGuardFixture& f) {
             // Presses through the accessibility interface, so the test sends no key or mouse
             // event of its own and the button's action alone has to end the warning.
             QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f.find<QPushButton>(NoticeBar::buttonKey));
             button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0.02\n")); // 1.2 s, warned for the last 0.6 s
        // Gives the focus a known place for the warning to take it from, so its return can be
        // checked.
        auto* field = find<QWidget>(SignedInPage::settingsButtonKey);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !pageNotice().isEmpty(); }, 3s));
        c.act(*this);
        // A screen reader's press is a click a moment later, as a key's is.
        EXPECT_TRUE(waitUntil([&] { return pageNotice().isEmpty(); }, 300ms)) << "the warning goes at once";
        EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back where it was";
        // The warning comes about 0.6 s into the period, so 0.8 s more reaches about 1.4 s, past
        // the first end at 1.2 s. The new period started at the action and would end about 1.2 s
        // after it, so the vet is still signed in.
        pump(800ms);
        EXPECT_EQ(app().router().location(), QStringLiteral("/")) << "past the end of the first period";
        EXPECT_EQ(revocations(), 0);
        EXPECT_TRUE(waitUntil([&] { return !pageNotice().isEmpty(); }, 3s)) << "a new period runs";
    }
}

// The sign-out must close the open dialog without submitting it, and the warning must be usable
// while the dialog covers the page.
TEST_F(SessionGuardFixture, ADialogOpenWhenThePeriodEndsIsClosedWithoutActing) {
    server.on("POST", "/auth/change-password", CannedResponse::json(201, ""));
    startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0.02\n"));
    app().router().go(QStringLiteral("/account-settings"));
    QToolButton* editPassword = nullptr;
    // The assignment inside the condition keeps the button once the page has built it; until then
    // the lookup gives null and the wait goes on.
    ASSERT_TRUE(waitUntil([&] { return (editPassword = find<QToolButton>(SecuritySettingsCard::editPasswordButtonKey)); }));
    QTest::mouseClick(editPassword, Qt::LeftButton);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = app().window().findChild<ChangePasswordDialog*>()) && dialog->isVisible(); }));
    // All three fields are filled, so a close that submitted the form would show up as a request
    // to the server.
    for (const QString& key : {ChangePasswordDialog::currentPasswordInputKey, ChangePasswordDialog::newPasswordInputKey,
                               ChangePasswordDialog::confirmPasswordInputKey})
        typeInto(dialog->findChild<QLineEdit*>(key), QStringLiteral("Secret-pass-42"));

    // Searched for below the dialog, not in the page behind it. The QPointer turns null by itself
    // if the dialog takes the bar with it when it is destroyed.
    const QPointer<NoticeBar> warning = [&]() -> NoticeBar* {
        NoticeBar* bar = nullptr;
        waitUntil([&] { return (bar = dialog->findChild<NoticeBar*>()) && bar->isVisible(); }, 3s);
        return bar;
    }();
    ASSERT_NE(warning, nullptr) << "the warning shows above the dialog";
    // A period of 1.2 s warns for its last 0.6 s, which rounds up to 1, so the countdown starts
    // there.
    EXPECT_EQ(warning->text(), countdown(1));
    EXPECT_EQ(QApplication::focusWidget(), warning->button());

    ASSERT_TRUE(signedOut());
    // The dialog may be deleted or only hidden after closing; either will do.
    EXPECT_TRUE(waitUntil([&] { return !app().window().findChild<ChangePasswordDialog*>() ||
                                       !app().window().findChild<ChangePasswordDialog*>()->isVisible(); }));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/change-password")).isEmpty());
    EXPECT_EQ(revocations(), 1);
    EXPECT_EQ(pageNotice(), idleNotice);
}

// Starts without stored tokens, so it uses a harness of its own instead of the fixture's helpers,
// which store them.
TEST_F(SessionGuardFixture, NothingIsWatchedWhileNoVetIsSignedIn) {
    AppHarness harness(server.baseUrl(), storageService, TransferLimits{}, QStringLiteral("IDLE_SIGN_OUT_MINUTES=0.01\n"));
    const auto app = harness.startApp();
    ASSERT_TRUE(AppHarness::reaches(*app, QStringLiteral("/login")));
    // 0.01 minutes are 600 ms, so this waits for two and a half periods before looking for a
    // warning or a revocation.
    pump(1500ms);
    auto* bar = AppHarness::find<NoticeBar>(*app, NoticeBar::noticeBarKey);
    EXPECT_TRUE(!bar || !bar->isVisible());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/logout")).isEmpty());
}

namespace {

// What a screen saver answers when asked whether it is active.
class ScreenSaverObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Changing this tells nobody; the application learns the value only by calling GetActive().
    bool active = false;
public Q_SLOTS:
    // Must stay a slot, because the object is exported with its slots only.
    bool GetActive() const { return active; }
};

// A screen saver on the session bus, owning its well-known name on a connection of its own.
class FakeScreenSaver {
public:
    // Without the name the object can still send signals but is just another client of the bus,
    // which is what the case with a foreign sender needs. The connection's name is fixed, so two
    // of these at once would share one connection.
    explicit FakeScreenSaver(const QString& service, bool ownsName = true)
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakeScreenSaver"))),
          _service(service) {
        if (ownsName) {
            // Any other answer means that the name already has an owner and the application would
            // be listening to somebody else.
            EXPECT_EQ(_bus.interface()->registerService(service).value(), QDBusConnectionInterface::ServiceRegistered);
            _bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &_object, QDBusConnection::ExportAllSlots);
        }
    }
    // Locked before anyone was told, as when the application starts behind the lock.
    void setActive(bool active) { _object.active = active; }
    // Gives the name up at once, so that the next screen saver in the same test can register it.
    ~FakeScreenSaver() {
        _bus.interface()->unregisterService(_service);
        QDBusConnection::disconnectFromBus(QStringLiteral("fakeScreenSaver"));
    }
    // The service name serves as the interface of the signal too. A signal from an object without
    // the name therefore looks the same except for its sender. What GetActive() answers is not
    // changed by it.
    void activeChanged(const QString& path, bool active) {
        QDBusMessage signal = QDBusMessage::createSignal(path, _service, QStringLiteral("ActiveChanged"));
        signal << active;
        EXPECT_TRUE(_bus.send(signal));
    }

private:
    ScreenSaverObject _object;
    QDBusConnection _bus;
    QString _service;
};

} // namespace

// The only test that owns a screen saver's name on the bus the tests share: every case of the lock is
// here, one after the other.
TEST_F(SessionGuardFixture, TheScreenLockingSignsOutOnlyWhereAskedAndOnlyFromTheScreenSaver) {
    struct Case {
        const char* name;
        const char* service;
        const char* path;
        // Null leaves the key out of the .env altogether, which is a different case from "false".
        const char* setting;
        bool ownsName;
        bool signsOut;
    };
    // The first three cases vary the service and path, the next two the setting, and the last only
    // the sender.
    const Case cases[] = {
        {"freedesktop", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "true", true, true},
        {"freedesktop, short path", "org.freedesktop.ScreenSaver", "/ScreenSaver", "true", true, true},
        {"GNOME", "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "true", true, true},
        {"not asked", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "false", true, false},
        {"absent means not asked", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", nullptr, true, false},
        {"another client of the bus", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "true", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the application starts, so the name has its owner by then, and destroyed at
        // the end of the case, which frees the name for the next.
        FakeScreenSaver screenSaver(QString::fromLatin1(c.service), c.ownsName);
        const qsizetype revokedBefore = revocations();
        // The idle sign-out is off, so a sign-out here can come only from the lock.
        QString env = QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n");
        if (c.setting)
            env += QStringLiteral("SIGN_OUT_WHEN_SCREEN_LOCKS=%1\n").arg(QLatin1String(c.setting));
        startSignedIn(env);
        screenSaver.activeChanged(QString::fromLatin1(c.path), false);
        pump(200ms);
        EXPECT_EQ(app().router().location(), QStringLiteral("/")) << "a screen saver that stops locks nothing";
        screenSaver.activeChanged(QString::fromLatin1(c.path), true);
        if (c.signsOut) {
            ASSERT_TRUE(signedOut());
            EXPECT_EQ(pageNotice(), lockNotice);
            EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("vet@x.org"));
            EXPECT_EQ(revocations(), revokedBefore + 1);
        } else {
            // That nothing happens cannot be waited for, so the case allows half a second in which
            // a wrong sign-out would show.
            pump(500ms);
            EXPECT_EQ(app().router().location(), QStringLiteral("/"));
            EXPECT_EQ(revocations(), revokedBefore);
        }
    }

    const QString saverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    // The loop's screen savers are gone by now, so the name can be registered again; this one
    // serves the rest of the test.
    FakeScreenSaver screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"));
    const QString locking = QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\nSIGN_OUT_WHEN_SCREEN_LOCKS=true\n");

    // The page goes at once, whatever the service takes to answer the revocation.
    startSignedIn(locking);
    // Scripted after startSignedIn(), which would otherwise put back an answer that is sent at
    // once.
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, "").held());
    screenSaver.activeChanged(saverPath, true);
    ASSERT_TRUE(signedOut());
    // The request has reached the server and is still unanswered although the login page is
    // already showing.
    EXPECT_EQ(server.heldCount(), 1) << "the page waited for the revocation";
    EXPECT_EQ(pageNotice(), lockNotice);
    server.release();
    EXPECT_TRUE(waitUntil([&] { return server.heldCount() == 0; }));
    screenSaver.activeChanged(saverPath, false);

    // A sign-in that ends while the screen is locked is signed out as the lock would have; one that
    // ends after the screen was unlocked again stays.
    for (const bool unlockedFirst : {false, true}) {
        SCOPED_TRACE(unlockedFirst ? "a sign-in that ends after the unlock" : "a sign-in that ends behind the lock");
        // Signing in and out by the button first leads to a login page with empty fields, so the
        // next sign-in is typed in full.
        startSignedIn(locking);
        QTest::mouseClick(find<QToolButton>(DashboardPage::logoutButtonKey), Qt::LeftButton);
        ASSERT_TRUE(signedOut());
        // Holding the answer keeps the sign-in under way while the screen locks, and in one case
        // unlocks, before it can end.
        server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshTokenFor("s2"))).held());
        typeInto(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
        typeInto(find<QLineEdit>(LoginForm::passwordInputKey), QStringLiteral("Secret-pass-1"));
        QTest::mouseClick(find<QPushButton>(LoginForm::loginButtonKey), Qt::LeftButton);
        // The lock may come only after the login request has reached the server; otherwise it
        // would precede the sign-in instead of falling within it.
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        screenSaver.activeChanged(saverPath, true);
        if (unlockedFirst)
            screenSaver.activeChanged(saverPath, false);
        // Gives the signals time to arrive before the answer is released, so the order of the two
        // events is certain.
        pump(200ms);
        // Counted only now, so that the earlier sign-out by the button is not taken for the one
        // the lock causes.
        const qsizetype revokedBefore = revocations();
        server.release();
        if (unlockedFirst) {
            EXPECT_TRUE(AppHarness::reaches(app(), QStringLiteral("/")));
            pump(500ms);
            EXPECT_EQ(app().router().location(), QStringLiteral("/"));
            EXPECT_EQ(revocations(), revokedBefore);
            continue;
        }
        // The page is still the login page while the sign-in is under way, so its location alone
        // would prove nothing. The extra revocation shows that a session was opened and ended
        // again.
        EXPECT_TRUE(waitUntil([&] { return revocations() == revokedBefore + 1; }));
        ASSERT_TRUE(signedOut());
        EXPECT_EQ(pageNotice(), lockNotice);
        EXPECT_EQ(storedRefresh(), std::nullopt);
        screenSaver.activeChanged(saverPath, false);
    }

    // A start behind the lock signs in from the stored tokens and out again at once.
    screenSaver.setActive(true);
    const qsizetype revokedBefore = revocations();
    // No signal is sent this time, so the application has to ask whether the screen is locked.
    // startSignedIn() would not do, as it expects the vet to stay signed in.
    startWithStoredTokens(locking);
    EXPECT_TRUE(waitUntil([&] { return revocations() == revokedBefore + 1; }));
    ASSERT_TRUE(signedOut());
    EXPECT_EQ(pageNotice(), lockNotice);
    EXPECT_EQ(storedRefresh(), std::nullopt);
}

// A vet who walked away leaves the signed-in page at once, whatever the service takes to answer the
// revocation, which goes on behind. (The screen lock's case is in the screen-lock test: one test alone
// owns the screen saver's name on the shared bus.)
TEST_F(SessionGuardFixture, TheSignedInPageGoesAtOnceWhileTheRevocationWaits) {
    startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0.02\n"));
    // Has to follow startSignedIn(), which scripts an immediate answer, and has to come before the
    // 1.2 s of the idle period are over.
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, "").held());
    ASSERT_TRUE(signedOut());
    EXPECT_EQ(server.heldCount(), 1) << "the page waited for the revocation";
    EXPECT_EQ(pageNotice(), idleNotice);
    // The stored token is removed without waiting for the service's answer.
    EXPECT_EQ(storedRefresh(), std::nullopt);
    // The held answer is let go and seen to leave, so no request is still open when the fixture is
    // taken down.
    server.release();
    EXPECT_TRUE(waitUntil([&] { return server.heldCount() == 0; }));
}

// Checks the name on both pages for each profile: without a display name the address stands in,
// and markup is shown as typed.
TEST_F(SessionGuardFixture, EveryPageOfASignedInVetNamesTheVetInItsTitleBar) {
    // Wide letters in this number cannot fit the title bar, which forces the name to be shortened.
    const QString longName(300, u'W');
    struct Case {
        const char* name;
        // A string of its own, because the long profile is put together at run time; the table
        // keeps it alive while the application is started with it.
        std::string profile;
        QString shown;
    };
    const std::vector<Case> cases{
        {"display name", docProfile, QStringLiteral("Doc")},
        {"no display name", R"({"id":"u1","email":"vet@x.org"})", QStringLiteral("vet@x.org")},
        {"markup is text", R"({"id":"u1","email":"vet@x.org","displayName":"<b>Doc</b>"})", QStringLiteral("<b>Doc</b>")},
        {"long", R"({"id":"u1","email":"vet@x.org","displayName":")" + longName.toStdString() + R"("})", longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSignedIn(QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"), c.profile.c_str());
        for (const QString& location : {QStringLiteral("/"), QStringLiteral("/account-settings")}) {
            SCOPED_TRACE(location.toStdString());
            app().router().go(location);
            // Looked up again after each change of page, since the label belongs to the page being
            // shown.
            auto* label = find<QLabel>(SignedInPage::signedInUserKey);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // The accessible name carries the whole name even where the visible text is cut.
            EXPECT_EQ(label->accessibleName(), QStringLiteral("Signed in as ") + c.shown);
            // A shortened name ends in an ellipsis and has the full name as its tool tip; a name
            // that fits has no tool tip.
            if (c.shown == longName) {
                EXPECT_TRUE(label->text().endsWith(u'…')) << label->text().toStdString();
                EXPECT_LT(label->text().size(), longName.size());
                EXPECT_EQ(label->toolTip(), longName);
            } else {
                EXPECT_EQ(label->text(), c.shown);
                EXPECT_EQ(label->toolTip(), QString());
            }
        }
    }
}

TEST(SessionGuardSettings, AreReadFromTheEnvironmentFile) {
    struct Case {
        const char* lines;
        // No value means that the idle sign-out is off, which is what 0 minutes asks for.
        std::optional<std::chrono::milliseconds> idlePeriod;
        bool screenLock;
    };
    // Minutes may be fractions: 0.5 gives 30 s and .01 gives 600 ms. Without any line the period
    // is 15 minutes and the lock is not followed. The word for the lock setting is read in either
    // case.
    const Case valid[] = {
        {"", 15min, false},
        {"IDLE_SIGN_OUT_MINUTES=5\n", 5min, false},
        {"IDLE_SIGN_OUT_MINUTES=0.5\n", 30s, false},
        {"IDLE_SIGN_OUT_MINUTES=0\n", std::nullopt, false},
        {"IDLE_SIGN_OUT_MINUTES=1440\nSIGN_OUT_WHEN_SCREEN_LOCKS=true\n", 1440min, true},
        {"IDLE_SIGN_OUT_MINUTES=.01\n", 600ms, false},
        {"IDLE_SIGN_OUT_MINUTES=100000\n", 100000min, false},
        {"SIGN_OUT_WHEN_SCREEN_LOCKS=FALSE\n", 15min, false},
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.lines);
        DotEnv env;
        env.loadFromText(QStringLiteral("AUTH_API_URL=http://127.0.0.1:1\n") + QLatin1String(c.lines), QStringLiteral("test"));
        const SessionGuardSettings settings = SessionGuardSettings::from(env);
        EXPECT_EQ(settings.idlePeriod, c.idlePeriod);
        EXPECT_EQ(settings.signOutWhenScreenLocks, c.screenLock);
    }
    // Each text is paired with the key its error must begin with. A key with an empty value is an
    // error, while an absent key means the default. 0.000001 minutes would be 0.06 ms, less than
    // the one millisecond the period can express, and is refused instead of becoming 0, which
    // means off.
    const std::pair<const char*, const char*> invalid[] = {
        {"IDLE_SIGN_OUT_MINUTES=ten\n", "IDLE_SIGN_OUT_MINUTES"}, {"IDLE_SIGN_OUT_MINUTES=-1\n", "IDLE_SIGN_OUT_MINUTES"},
        {"IDLE_SIGN_OUT_MINUTES=\n", "IDLE_SIGN_OUT_MINUTES"},    {"IDLE_SIGN_OUT_MINUTES=1e3\n", "IDLE_SIGN_OUT_MINUTES"},
        {"IDLE_SIGN_OUT_MINUTES=inf\n", "IDLE_SIGN_OUT_MINUTES"}, {"IDLE_SIGN_OUT_MINUTES=1000001\n", "IDLE_SIGN_OUT_MINUTES"},
        {"IDLE_SIGN_OUT_MINUTES=0.000001\n", "IDLE_SIGN_OUT_MINUTES"}, {"SIGN_OUT_WHEN_SCREEN_LOCKS=yes\n", "SIGN_OUT_WHEN_SCREEN_LOCKS"},
    };
    for (const auto& [lines, key] : invalid) {
        SCOPED_TRACE(lines);
        DotEnv env;
        // Loading stays outside the try block, so only the reading of the settings can supply the
        // expected exception.
        env.loadFromText(QStringLiteral("AUTH_API_URL=http://127.0.0.1:1\n") + QLatin1String(lines), QStringLiteral("test"));
        try {
            SessionGuardSettings::from(env);
            ADD_FAILURE() << "accepted";
        } catch (const EnvFileException& error) {
            EXPECT_TRUE(error.message().startsWith(QLatin1String(key))) << error.message().toStdString();
        }
    }
}

TEST_F(SessionGuardFixture, ABadValueStopsStartUpNamingItsKey) {
    AppHarness harness(server.baseUrl(), storageService, TransferLimits{}, QStringLiteral("IDLE_SIGN_OUT_MINUTES=soon\n"));
    // createApp() builds the application without showing it, so the exception is expected from
    // show(), inside the try block.
    const auto app = harness.createApp();
    try {
        app->show();
        ADD_FAILURE() << "started";
    } catch (const EnvFileException& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("IDLE_SIGN_OUT_MINUTES"))) << error.message().toStdString();
    }
}

#include "session_guard_test.moc"
