#pragma once

#include "screens/dashboard/view/dashboard_page.h"
#include "domain/repositories/token_reader.h"
#include "platform/widgets/scaffold.h"
#include "screens/common/routes.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/devserver_process.h"
#include "support/domain_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

namespace corvane::test {

inline const QString vetEmail = QStringLiteral("vet@corvane.test");
inline const QString vetPassword = QStringLiteral("VetPassword1");
inline const QString ownerEmail = QStringLiteral("owner@corvane.test");
inline const QString ownerPassword = QStringLiteral("OwnerPassword1");

// The backend hashes passwords slowly on purpose; on a loaded machine its answers take seconds.
constexpr std::chrono::seconds servicePatience{60};

template <typename Condition>
bool eventually(Condition condition) {
    return waitUntil(std::move(condition), servicePatience);
}

// The application against the real development backend and the real keychain.
class EndToEnd : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(devserver.listening());
        harness = std::make_unique<AppHarness>(baseUrl(), QStringLiteral("corvane-e2e-%1").arg(QCoreApplication::applicationPid()));
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(devserver.port())); }
    std::unique_ptr<App> startApp() const { return harness->startApp(); }
    static bool reaches(App& app, const QString& location) {
        return AppHarness::reaches(app, location, servicePatience);
    }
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
    // A request of the test's own, beside the application; answers the status and the JSON body
    // (null when there is none).
    std::pair<int, Json> exchange(const char* path, const Json& body) {
        QNetworkRequest request(baseUrl().resolved(QUrl(QString::fromLatin1(path))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
        eventually([&] { return reply->isFinished(); });
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return {status, Json::parse(reply->readAll().toStdString(), nullptr, false)};
    }
    int post(const char* path, const Json& body) { return exchange(path, body).first; }
    // Signs in beside the application, as another device would; answers that session's refresh token.
    QString signInElsewhere(const QString& email, const QString& password) {
        const auto [status, answer] =
            exchange("/auth/login", Json{{"clientId", "quillet"}, {"username", email.toStdString()}, {"password", password.toStdString()}});
        return status == 200 && answer.contains("refreshToken") ? QString::fromStdString(answer["refreshToken"].get<std::string>()) : QString();
    }
    int refreshStatus(const QString& refreshToken) {
        return post("/auth/refresh", Json{{"refreshToken", refreshToken.toStdString()}});
    }

    // The last verification token that the backend "sent" to this address.
    std::string verificationTokenFor(const QString& email) const {
        std::ifstream outbox(directory.filePath(QStringLiteral("outbox.txt")).toStdString());
        std::string token;
        // One record per line: "to: ADDRESS token: TOKEN".
        for (std::string line; std::getline(outbox, line);) {
            const auto split = line.rfind(" token: ");
            if (line.starts_with("to: ") && split != std::string::npos && line.substr(4, split - 4) == email.toStdString())
                token = line.substr(split + 8);
        }
        return token;
    }

    QTemporaryDir directory;
    devserver::test::DevserverProcess devserver{
        {"--port", "0", "--db", directory.filePath(QStringLiteral("devserver.sqlite")).toStdString(), "--reset"},
        directory.filePath(QStringLiteral("devserver.err")).toStdString()};
    std::unique_ptr<AppHarness> harness;
    QNetworkAccessManager network;
};

} // namespace corvane::test
