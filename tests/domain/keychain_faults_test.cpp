#include "backend_api/client_exception.h"
#include "domain/repositories/authentication_repository.h"
#include "platform/secure_storage.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const QString root = QStringLiteral("/org/freedesktop/secrets");
const QString sessionPath = root + QStringLiteral("/session/s1");
const QString itemPath = root + QStringLiteral("/collection/login/1");
const QString promptPath = root + QStringLiteral("/prompt/p1");

// A keyring that misbehaves on demand: its one item is locked behind a prompt nobody answers, or
// it refuses to delete.
class FaultyKeyring : public QDBusVirtualObject {
public:
    bool locked = false;
    bool refusesDeletion = false;
    bool promptDismissed = false;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const std::optional<QDBusMessage> reply = answer(message);
        return reply && connection.send(*reply);
    }

private:
    std::optional<QDBusMessage> answer(const QDBusMessage& message) {
        const QString member = message.member();
        const QList<QDBusObjectPath> item{QDBusObjectPath(itemPath)};
        if (member == u"OpenSession")
            return message.createReply({QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(sessionPath))});
        if (member == u"SearchItems")
            return message.createReply({QVariant::fromValue(locked ? QList<QDBusObjectPath>() : item),
                                        QVariant::fromValue(locked ? item : QList<QDBusObjectPath>())});
        if (member == u"Unlock")
            return message.createReply({QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QDBusObjectPath(promptPath))});
        if (member == u"GetSecret")
            return message.createReply(QVariant::fromValue(storedSecret()));
        if (member == u"Delete" && refusesDeletion)
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("deleting is refused"));
        if (member == u"Delete")
            return message.createReply(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
        promptDismissed = promptDismissed || member == u"Dismiss";
        if (member == u"Prompt" || member == u"Dismiss" || member == u"Close")
            return message.createReply();
        return std::nullopt;
    }

    static QDBusArgument storedSecret() {
        QDBusArgument secret;
        secret.beginStructure();
        secret << QDBusObjectPath(sessionPath) << QByteArray() << QByteArray("stored-refresh") << QStringLiteral("text/plain");
        secret.endStructure();
        return secret;
    }
};

// A private session bus, so that the keyring here is the only one this process sees.
class KeyringFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus = new QProcess;
        bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus->waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus->readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QDBusConnection keyringSide = QDBusConnection::connectToBus(address, QStringLiteral("faulty-keyring"));
        ASSERT_TRUE(keyringSide.registerVirtualObject(root, &keyring, QDBusConnection::SubPath));
        ASSERT_TRUE(keyringSide.registerService(QStringLiteral("org.freedesktop.secrets")));
    }
    static void TearDownTestSuite() {
        QDBusConnection::disconnectFromBus(QStringLiteral("faulty-keyring"));
        bus->kill();
        bus->waitForFinished();
        delete bus;
    }
    void SetUp() override { keyring.locked = keyring.refusesDeletion = keyring.promptDismissed = false; }

    static inline QProcess* bus = nullptr;
    static inline FaultyKeyring keyring;
};

} // namespace

TEST_F(KeyringFaults, AnUnansweredUnlockPromptFailsAtItsDeadlineAndIsDismissed) {
    keyring.locked = true;
    const SecureStorage storage(QStringLiteral("corvane-test"), 200ms);
    try {
        await(storage.read(QStringLiteral("accessToken")));
        FAIL() << "read through a prompt nobody answered";
    } catch (const SecureStorageException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Secure storage unavailable (reading \"accessToken\"): the keyring's unlock prompt went unanswered"));
    }
    EXPECT_TRUE(waitUntil([] { return keyring.promptDismissed; }));
}

// The service's session must end even when this machine's copy of its tokens cannot be deleted.
TEST_F(KeyringFaults, SignOutRevokesEvenWhenTheKeyringRefusesToDelete) {
    keyring.refusesDeletion = true;
    ScriptedHttpServer server;
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    AuthenticationRepository repository(server.baseUrl().toString(), SecureStorage(QStringLiteral("corvane-test")));
    try {
        await(repository.logOut());
        FAIL() << "a refused deletion reported as success";
    } catch (const SecureStorageException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Secure storage unavailable (deleting \"accessToken\"): deleting is refused"));
    }
    ASSERT_EQ(server.requestsTo(QStringLiteral("/auth/logout")).size(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout"))[0].body, QByteArray(R"({"refreshToken":"stored-refresh"})"));
}
