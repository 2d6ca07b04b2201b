#include "app/dashboard/view/dashboard_page.h"
#include "screens/common/routes.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/devserver_process.h"
#include "support/domain_fixture.h"
#include "platform/widgets/scaffold.h"
#include "platform/token_reader.h"
#include "screens/login/login_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;

namespace {

const QString vetEmail = QStringLiteral("vet@corvane.test");
const QString vetPassword = QStringLiteral("VetPassword1");
const QString ownerEmail = QStringLiteral("owner@corvane.test");
const QString ownerPassword = QStringLiteral("OwnerPassword1");

// The application against the real development backend and the real keychain.
class EndToEnd : public ::testing::Test {
public:
    using AppHarness = test::AppHarness;

    void SetUp() override {
        ASSERT_TRUE(devserver.listening());
        harness = std::make_unique<AppHarness>(baseUrl(), QStringLiteral("corvane-e2e-%1").arg(QCoreApplication::applicationPid()));
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(devserver.port())); }
    std::unique_ptr<App> startApp() const { return harness->startApp(); }
    static bool reaches(App& app, const QString& location) { return AppHarness::reaches(app, location); }
    std::optional<QString> stored(const QString& key) const { return await(harness->storage().read(key)); }
    static void signIn(App& app, const QString& email, const QString& password) {
        ASSERT_TRUE(reaches(app, LoginPageRoute::location));
        QTest::keyClicks(AppHarness::find<QLineEdit>(app, LoginForm::emailInputKey), email);
        QTest::keyClicks(AppHarness::find<QLineEdit>(app, LoginForm::passwordInputKey), password);
        drain();
        QTest::mouseClick(AppHarness::find<QPushButton>(app, LoginForm::loginButtonKey), Qt::LeftButton);
    }
    static QString userIdShown(App& app) {
        auto* label = AppHarness::find<QLabel>(app, DashboardPage::userIdKey);
        return label ? label->text() : QString();
    }
    int refreshStatus(const QString& refreshToken) {
        QNetworkRequest request(baseUrl().resolved(QUrl(QStringLiteral("/auth/refresh"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray body = QByteArray::fromStdString(Json{{"refreshToken", refreshToken.toStdString()}}.dump());
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        waitUntil([&] { return reply->isFinished(); });
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    QTemporaryDir directory;
    devserver::test::DevserverProcess devserver{
        {"--port", "0", "--db", directory.filePath(QStringLiteral("devserver.sqlite")).toStdString(), "--reset"},
        directory.filePath(QStringLiteral("devserver.err")).toStdString()};
    std::unique_ptr<AppHarness> harness;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(EndToEnd, VetSignsInStaysSignedInAndSignsOut) {
    auto first = startApp();
    signIn(*first, vetEmail, vetPassword);
    ASSERT_TRUE(reaches(*first, QStringLiteral("/")));
    const QString subject = QString::fromStdString(decodeClaims(*stored(AuthenticationRepository::accessTokenKey)).at("sub"));
    EXPECT_TRUE(waitUntil([&] { return userIdShown(*first) == QStringLiteral("UserID: ") + subject; }));
    first.reset();

    auto second = startApp();
    ASSERT_TRUE(reaches(*second, QStringLiteral("/")));
    EXPECT_TRUE(waitUntil([&] { return userIdShown(*second) == QStringLiteral("UserID: ") + subject; }));
    const QString refreshToken = *stored(AuthenticationRepository::refreshTokenKey);

    QTest::mouseClick(AppHarness::find<QToolButton>(*second, DashboardPage::logoutButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(*second, QStringLiteral("/login")));
    EXPECT_TRUE(waitUntil([&] { return !stored(AuthenticationRepository::refreshTokenKey); }));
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
    EXPECT_TRUE(waitUntil([&] { return page->scaffold().snackBar()->isVisible(); }, std::chrono::seconds(10)));
    EXPECT_EQ(page->scaffold().snackBar()->text(), QStringLiteral("Not authorized"));
    EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
    EXPECT_TRUE(waitUntil([&] { return !stored(AuthenticationRepository::accessTokenKey); }));
    // Both sign-outs (the repository's own and the state machine's) finish before the app goes.
    EXPECT_TRUE(waitUntil([&] {
        return capture->messagesOf(QStringLiteral("AuthenticationStatus"))
                   .count(QStringLiteral("No refresh token found, deleting access token")) == 2;
    }));
    pump(std::chrono::milliseconds(200));
}
