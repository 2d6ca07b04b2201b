#include "screens/session/connection_banner.h"
#include "end_to_end_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/notice_bar.h"

#include <QToolButton>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const QString stillSignedIn = QStringLiteral("Cannot reach the service. You are still signed in on this computer.");

QString noticeOf(App& app) {
    auto* bar = AppHarness::find<NoticeBar>(app, NoticeBar::noticeBarKey);
    return bar && bar->isVisible() ? bar->text() : QString();
}

} // namespace

// A vet whose tokens are stored starts while the service is down, and is signed in once it is back,
// without a password: by Retry, or by the retry that runs on its own. Once signed in, and after
// signing out by choice, nothing is retried.
TEST_F(EndToEnd, AStoredSessionSurvivesAServiceThatIsDownAtStart) {
    struct Case {
        const char* name;
        bool pressRetry;
        std::chrono::milliseconds firstProbeWait;
    };
    const Case cases[] = {{"Retry", true, 10min}, {"the retry on its own", false, 700ms}};
    const std::string database = directory.filePath(QStringLiteral("devserver.sqlite")).toStdString();
    const std::string port = std::to_string(devserver.port());
    std::optional<devserver::test::DevserverProcess> restarted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness quickRetries(baseUrl(), QStringLiteral("corvane-e2e-net-%1").arg(QCoreApplication::applicationPid()),
                                {.firstProbeWait = c.firstProbeWait},
                                QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
        {
            auto first = quickRetries.startApp();
            signIn(*first, vetEmail, vetPassword);
            ASSERT_TRUE(reaches(*first, QStringLiteral("/")));
        }
        if (restarted)
            restarted->stop();
        else
            devserver.stop();

        const ScopedLogCapture capture;
        auto app = quickRetries.startApp();
        ASSERT_TRUE(reaches(*app, QStringLiteral("/login")));
        EXPECT_TRUE(eventually([&] { return noticeOf(*app) == stillSignedIn; }));
        EXPECT_TRUE(await(quickRetries.storage().read(AuthenticationRepository::refreshTokenKey)).has_value());

        restarted.emplace(std::vector<std::string>{"--port", port, "--db", database},
                          directory.filePath(QStringLiteral("restarted.err")).toStdString());
        ASSERT_TRUE(restarted->listening());
        if (c.pressRetry)
            QTest::mouseClick(AppHarness::find<NoticeBar>(*app, NoticeBar::noticeBarKey)->button(), Qt::LeftButton);
        ASSERT_TRUE(reaches(*app, QStringLiteral("/")));
        EXPECT_TRUE(eventually([&] { return noticeOf(*app).isEmpty(); }));

        QTest::mouseClick(AppHarness::find<QToolButton>(*app, DashboardPage::logoutButtonKey), Qt::LeftButton);
        ASSERT_TRUE(reaches(*app, QStringLiteral("/login")));
        const qsizetype retries = capture->messagesOf(QStringLiteral("ConnectionBanner")).size();
        pump(1500ms);
        EXPECT_EQ(capture->messagesOf(QStringLiteral("ConnectionBanner")).size(), retries) << "retried after the sign-out";
        EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
    }
}

// A sign-out while the service is down still ends the session there, once the service is back and
// the application hears it.
TEST_F(EndToEnd, ASignOutWhileTheServiceIsDownReachesItOnceItIsBack) {
    const std::string database = directory.filePath(QStringLiteral("devserver.sqlite")).toStdString();
    const std::string port = std::to_string(devserver.port());
    AppHarness quickProbes(baseUrl(), QStringLiteral("corvane-e2e-revoke-%1").arg(QCoreApplication::applicationPid()),
                           {.firstProbeWait = 200ms, .longestProbeWait = 400ms}, QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
    auto app = quickProbes.startApp();
    signIn(*app, vetEmail, vetPassword);
    ASSERT_TRUE(reaches(*app, QStringLiteral("/")));
    const QString refreshToken = *await(quickProbes.storage().read(AuthenticationRepository::refreshTokenKey));

    devserver.stop();
    QTest::mouseClick(AppHarness::find<QToolButton>(*app, DashboardPage::logoutButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(*app, QStringLiteral("/login")));
    EXPECT_TRUE(eventually([&] { return noticeOf(*app) == QStringLiteral("Cannot reach the service."); }));
    EXPECT_EQ(await(quickProbes.storage().read(AuthenticationRepository::refreshTokenKey)), std::nullopt);
    EXPECT_TRUE(eventually([&] {
        return await(quickProbes.storage().read(PendingRevocations::key)).value_or(QString()).contains(refreshToken);
    }));

    devserver::test::DevserverProcess restarted({"--port", port, "--db", database},
                                                directory.filePath(QStringLiteral("restarted.err")).toStdString());
    ASSERT_TRUE(restarted.listening());
    EXPECT_TRUE(eventually([&] { return !await(quickProbes.storage().read(PendingRevocations::key)); }));
    EXPECT_TRUE(eventually([&] { return noticeOf(*app).isEmpty(); }));
    EXPECT_EQ(refreshStatus(refreshToken), 401) << "the session lives on at the service";
}
