#include "end_to_end_fixture.h"
#include "platform/log_capture.h"

#include <QLabel>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;

TEST_F(EndToEnd, VetSignsInStaysSignedInAndSignsOut) {
    auto first = startApp();
    signIn(*first, vetEmail, vetPassword);
    ASSERT_TRUE(reaches(*first, QStringLiteral("/")));
    const QString subject = QString::fromStdString(decodeClaims(*stored(AuthenticationRepository::accessTokenKey)).at("sub"));
    EXPECT_TRUE(eventually([&] { return userIdShown(*first) == QStringLiteral("UserID: ") + subject; }));
    first.reset();

    auto second = startApp();
    ASSERT_TRUE(reaches(*second, QStringLiteral("/")));
    EXPECT_TRUE(eventually([&] { return userIdShown(*second) == QStringLiteral("UserID: ") + subject; }));
    const QString refreshToken = *stored(AuthenticationRepository::refreshTokenKey);

    QTest::mouseClick(AppHarness::find<QToolButton>(*second, DashboardPage::logoutButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(*second, QStringLiteral("/login")));
    EXPECT_TRUE(eventually([&] { return !stored(AuthenticationRepository::refreshTokenKey); }));
    EXPECT_EQ(stored(AuthenticationRepository::accessTokenKey), std::nullopt);
    EXPECT_EQ(refreshStatus(refreshToken), 401) << "the session is revoked at the server";
    EXPECT_EQ(devserver.output().find(vetPassword.toStdString()), std::string::npos);
}

TEST_F(EndToEnd, PetOwnerIsNotAuthorized) {
    const ScopedLogCapture capture;
    auto app = startApp();
    signIn(*app, ownerEmail, ownerPassword);
    auto* page = qobject_cast<LoginPage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(eventually([&] { return page->scaffold().snackBar()->isVisible(); }));
    EXPECT_EQ(page->scaffold().snackBar()->text(), QStringLiteral("Not authorized"));
    EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
    EXPECT_TRUE(eventually([&] { return !stored(AuthenticationRepository::accessTokenKey); }));
    // Both sign-outs (the repository's own and the state machine's) finish before the app goes.
    EXPECT_TRUE(eventually([&] {
        return capture->messagesOf(QStringLiteral("AuthenticationStatus"))
                   .count(QStringLiteral("No refresh token found, deleting access token")) == 2;
    }));
    pump(std::chrono::milliseconds(200));
}

// The service answers each refresh with a new refresh token and refuses a used one: the client keeps
// the newest each time, so its session lives on through any number of refreshes.
TEST_F(EndToEnd, StaysSignedInAcrossRefreshesThatRotateTheRefreshToken) {
    auto app = startApp();
    signIn(*app, vetEmail, vetPassword);
    ASSERT_TRUE(reaches(*app, QStringLiteral("/")));
    AuthenticationRepository& repository = app->authenticationRepository();
    QStringList used{*stored(AuthenticationRepository::refreshTokenKey)};
    for (int refresh = 1; refresh <= 3; ++refresh) {
        await(repository.refresh({QStringLiteral("VET")}));
        const QString kept = *stored(AuthenticationRepository::refreshTokenKey);
        EXPECT_FALSE(used.contains(kept)) << "refresh " << refresh << " kept a used token";
        used << kept;
    }
    EXPECT_NO_THROW(await(repository.getSessionList())) << "the session lives on";
    EXPECT_EQ(refreshStatus(used.front()), 401) << "a used refresh token passed";
}
