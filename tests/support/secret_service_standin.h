#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace corvane::test {

// A Secret Service of the tests' own, alone on a private session bus that it starts, so that it is the
// only keychain the test's process sees: start it before anything in the process uses the session
// bus. It keeps its items in memory and misbehaves on demand.
class SecretServiceStandIn : public QDBusVirtualObject {
public:
    static inline const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");

    struct Item {
        QString path;
        QString collection;
        QMap<QString, QString> attributes;
        QByteArray secret;
    };
    enum class PromptAnswer { accept, ignore, dismiss };

    SecretServiceStandIn();
    ~SecretServiceStandIn() override;

    // Whether a collection answers to the alias "default"; CreateCollection makes one, behind a prompt.
    bool hasDefaultCollection = true;
    // Every item is locked, and unlocking it takes a prompt: as a keychain that asks the user to allow
    // access does.
    bool itemsLocked = false;
    PromptAnswer promptAnswer = PromptAnswer::accept;
    // Calls of these members get no reply at all; calls of the refused ones an error.
    QSet<QString> silentOn;
    QSet<QString> refused;

    // What it was asked, by member; the items it keeps; the prompts dismissed.
    QStringList calls;
    std::vector<Item> items;
    QStringList collections{loginCollection};
    int promptsDismissed = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    std::optional<QDBusMessage> answer(const QDBusMessage& message);
    QDBusMessage search(const QDBusMessage& message) const;
    QDBusMessage createItem(const QDBusMessage& message);
    QDBusMessage secretOf(const QDBusMessage& message) const;
    QDBusMessage remove(const QDBusMessage& message);
    QDBusMessage createCollection(const QDBusMessage& message);
    // A prompt whose acceptance runs done and completes with its result.
    QString prompt(std::function<QVariant()> done);
    QDBusMessage runPrompt(const QDBusMessage& message);

    std::unique_ptr<QProcess> _bus;
    QString _connectionName;
    QMap<QString, std::function<QVariant()>> _prompts;
    int _serial = 0;
};

} // namespace corvane::test
