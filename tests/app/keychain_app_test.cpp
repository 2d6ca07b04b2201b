#include "app/app.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/snack_bar.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/domain_fixture.h"
#include "support/secret_service_standin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const char* vetProfile = R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Ann","lastName":"Lee"})";

// The whole application with a keychain of the tests' own, the only one its process sees.
class KeychainInTheApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keychain = new SecretServiceStandIn; }
    static void TearDownTestSuite() { delete std::exchange(keychain, nullptr); }

    // A new harness empties the keychain of the application's entries.
    void prepare() {
        // The old harness is destroyed only once the new one is built. In both loops the App is
        // local to the loop body, so it is gone before its harness is replaced.
        _harness = std::make_unique<AppHarness>(server.baseUrl(), QStringLiteral("corvane-test"), TransferLimits{},
                                                QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
        // Short deadlines let the silent keychain and the unanswered prompt run out well within
        // the tests' waits.
        _harness->keychainDeadlines = {.reply = 300ms, .prompt = 300ms};
    }
    std::unique_ptr<App> start() {
        prepare();
        return _harness->startApp();
    }
    // Kept apart from prepare() so that a test can store tokens and then upset the keychain before
    // the start. It needs a harness, so prepare() comes first.
    std::unique_ptr<App> startPrepared() const { return _harness->startApp(); }
    void storeTokens() const {
        await(_harness->storage().write(AuthenticationRepository::accessTokenKey, vetAccessToken()));
        await(_harness->storage().write(AuthenticationRepository::refreshTokenKey, refreshTokenFor("s1")));
    }
    // A bar that is absent and one that is hidden both give an empty string, so a wait can compare
    // the text alone.
    static QString notice(App& app) {
        auto* bar = AppHarness::find<NoticeBar>(app, NoticeBar::noticeBarKey);
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    static inline SecretServiceStandIn* keychain = nullptr;
    ScriptedHttpServer server;

private:
    std::unique_ptr<AppHarness> _harness;
};

} // namespace

// A sign-in the service accepted but the keychain would not keep says so on the login page, beside
// the Part's own message, and its session ends at the service.
TEST_F(KeychainInTheApp, ASignInThatCannotBeKeptIsSaidAndItsSessionEnds) {
    const QString refreshToken = refreshTokenFor("s-unkept");
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshToken)));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    const struct {
        const char* name;
        bool silent;
        QString notice;
    } cases[] = {
        {"refused", false, QStringLiteral("Your sign-in could not be kept in the keychain.")},
        {"silent", true, QStringLiteral("Your sign-in could not be kept in the keychain. The keychain did not answer.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keychain->silentOn.clear();
        keychain->refused.clear();
        (c.silent ? keychain->silentOn : keychain->refused).insert(QStringLiteral("CreateItem"));
        const auto app = start();
        ASSERT_TRUE(AppHarness::reaches(*app, QStringLiteral("/login")));
        // The server counts requests over both cases: the first goes from 0 to 1, the second from
        // 1 to 2.
        const qsizetype revokedBefore = server.requestsTo(QStringLiteral("/auth/logout")).size();
        typeInto(AppHarness::find<QLineEdit>(*app, LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
        auto* password = AppHarness::find<QLineEdit>(*app, LoginForm::passwordInputKey);
        typeInto(password, QStringLiteral("Secret-pass-1"));
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return notice(*app) == c.notice; })) << notice(*app).toStdString();
        EXPECT_TRUE(waitUntil([&] { return SnackBar::of(&app->window()).text() == QStringLiteral("Authentication Failure"); }));
        EXPECT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/logout")).size() == revokedBefore + 1; }))
            << "the session was left open";
        EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
        keychain->silentOn.clear();
        keychain->refused.clear();
    }
}

// A keychain that does not answer, or waits for the vet to allow access, at start-up is said on the
// login page, and its Retry signs the vet in from the stored tokens once the keychain answers.
TEST_F(KeychainInTheApp, AKeychainThatKeepsTheStoredSignInWaitingIsSaidAndRetried) {
    server.on("GET", "/user/profile", CannedResponse::json(200, vetProfile));
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString notice;
    } cases[] = {
        {"silent", [] { keychain->silentOn = {QStringLiteral("SearchItems")}; }, QStringLiteral("The keychain did not answer.")},
        {"access not allowed",
         [] {
             keychain->itemsLocked = true;
             keychain->promptAnswer = SecretServiceStandIn::PromptAnswer::ignore;
         },
         QStringLiteral("The keychain is waiting for you to allow access.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        // The tokens go in while the keychain still works; arrange() then spoils only the reading
        // at start-up.
        storeTokens();
        c.arrange();
        const auto app = startPrepared();
        ASSERT_TRUE(waitUntil([&] { return notice(*app) == c.notice; }, 10s)) << notice(*app).toStdString();
        EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
        // Every switch is put back whichever case ran, so that Retry meets a keychain that
        // answers.
        keychain->silentOn.clear();
        keychain->itemsLocked = false;
        keychain->promptAnswer = SecretServiceStandIn::PromptAnswer::accept;
        auto* retry = AppHarness::find<NoticeBar>(*app, NoticeBar::noticeBarKey)->button();
        ASSERT_TRUE(retry->isVisible());
        EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
        QTest::mouseClick(retry, Qt::LeftButton);
        // No login is scripted or typed here, so arriving at the start page shows that the failed
        // start left the stored tokens in place.
        EXPECT_TRUE(AppHarness::reaches(*app, QStringLiteral("/"))) << "the stored sign-in was not tried again";
    }
}
