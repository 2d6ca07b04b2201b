#include "../domain/domain_fixture.h"
#include "app/app.h"
#include "devserver_process.h"
#include "platform/widgets/scaffold.h"
#include "platform/token_reader.h"
#include "screens/login/login_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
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
    static inline const QString storageService = QStringLiteral("corvane-e2e-%1").arg(QCoreApplication::applicationPid());

    EndToEnd() {
        env.loadFromText(QStringLiteral("AUTH_API_URL=%1\nUSER_API_URL=%1\nUPDATE_FEED_URL=%1/appcast.xml\n")
                             .arg(devserver.baseUrl().toString()),
                         QStringLiteral("e2e"));
        clearKeychain();
    }
    ~EndToEnd() override { clearKeychain(); }

    void clearKeychain() {
        await(storage.remove(AuthenticationRepository::accessTokenKey));
        await(storage.remove(AuthenticationRepository::refreshTokenKey));
    }
    std::unique_ptr<App> startApp() {
        auto app = std::make_unique<App>(env, storageService);
        app->show();
        QApplication::setActiveWindow(&app->window());
        return app;
    }
    static bool reaches(App& app, const QString& location) {
        return waitUntil([&] { return app.router().location() == location; }, std::chrono::seconds(10));
    }
    template <typename Widget>
    static Widget* find(App& app, const char* name) {
        return app.router().currentPage()->findChild<Widget*>(QString::fromLatin1(name));
    }
    static void signIn(App& app, const QString& email, const QString& password) {
        ASSERT_TRUE(reaches(app, QStringLiteral("/login")));
        QTest::keyClicks(find<QLineEdit>(app, "loginForm_emailInput_textField"), email);
        QTest::keyClicks(find<QLineEdit>(app, "loginForm_passwordInput_textField"), password);
        drain();
        QTest::mouseClick(find<QPushButton>(app, "loginForm_continue_raisedButton"), Qt::LeftButton);
    }
    static QString userIdShown(App& app) {
        auto* label = find<QLabel>(app, "userIdText");
        return label ? label->text() : QString();
    }
    int refreshStatus(const QString& refreshToken) {
        QNetworkRequest request(devserver.baseUrl().resolved(QUrl(QStringLiteral("/auth/refresh"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray body = QByteArray::fromStdString(Json{{"refreshToken", refreshToken.toStdString()}}.dump());
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        waitUntil([&] { return reply->isFinished(); });
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    DevserverProcess devserver;
    DotEnv env;
    SecureStorage storage{storageService};
    QNetworkAccessManager network;
};

} // namespace

TEST_F(EndToEnd, VetSignsInStaysSignedInAndSignsOut) {
    ASSERT_TRUE(devserver.isRunning());
    auto first = startApp();
    signIn(*first, vetEmail, vetPassword);
    ASSERT_TRUE(reaches(*first, QStringLiteral("/")));
    const QString subject = QString::fromStdString(decodeClaims(*await(storage.read(QStringLiteral("accessToken")))).at("sub"));
    EXPECT_TRUE(waitUntil([&] { return userIdShown(*first) == QStringLiteral("UserID: ") + subject; }));
    first.reset();

    auto second = startApp();
    ASSERT_TRUE(reaches(*second, QStringLiteral("/")));
    EXPECT_TRUE(waitUntil([&] { return userIdShown(*second) == QStringLiteral("UserID: ") + subject; }));
    const QString refreshToken = *await(storage.read(QStringLiteral("refreshToken")));

    QTest::mouseClick(find<QToolButton>(*second, "logoutButton"), Qt::LeftButton);
    ASSERT_TRUE(reaches(*second, QStringLiteral("/login")));
    EXPECT_TRUE(waitUntil([&] { return !await(storage.read(QStringLiteral("refreshToken"))); }));
    EXPECT_EQ(await(storage.read(QStringLiteral("accessToken"))), std::nullopt);
    EXPECT_EQ(refreshStatus(refreshToken), 401) << "the session is revoked at the server";
    EXPECT_FALSE(devserver.output().contains(vetPassword.toUtf8()));
}

TEST_F(EndToEnd, PetOwnerIsNotAuthorized) {
    ASSERT_TRUE(devserver.isRunning());
    auto app = startApp();
    signIn(*app, ownerEmail, ownerPassword);
    auto* page = qobject_cast<LoginPage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(waitUntil([&] { return page->scaffold().snackBar()->isVisible(); }, std::chrono::seconds(10)));
    EXPECT_EQ(page->scaffold().snackBar()->text(), QStringLiteral("Not authorized"));
    EXPECT_EQ(app->router().location(), QStringLiteral("/login"));
    EXPECT_TRUE(waitUntil([&] { return !await(storage.read(QStringLiteral("accessToken"))); }));
}
