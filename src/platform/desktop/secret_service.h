#pragma once

#include "platform/desktop/keychain_deadlines.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

namespace corvane {

// A client of the desktop's Secret Service (org.freedesktop.secrets) over D-Bus: one session per
// operation, entries found by their attributes. Speaking the protocol here, rather than through
// libsecret, keeps GLib and its threads out of the process.
class SecretService {
public:
    using Attributes = QMap<QString, QString>;

    using Deadlines = KeychainDeadlines;

    // Raised with the service's or the bus's own words.
    struct Failure {
        enum class Kind { refused, unanswered, promptUnanswered };

        QString name;
        QString message;
        Kind kind = Kind::refused;

        bool serviceMissing() const;
        // The item went away between finding and using it (deleted by another operation).
        bool objectGone() const;
        // The error's name and text, as the log tells them.
        QString cause() const { return name + QStringLiteral(": ") + message; }
    };

    // Opens a session; nothing when no Secret Service is on the bus. A call unanswered past its
    // deadline fails; a prompt left unanswered past its deadline is dismissed and fails the operation.
    static QCoro::Task<std::optional<SecretService>> open(Deadlines deadlines = {});
    // Closes the session.
    ~SecretService();
    SecretService(SecretService&& other) noexcept
        : _session(std::exchange(other._session, {})), _deadlines(other._deadlines) {}
    SecretService& operator=(SecretService&& other) noexcept {
        std::swap(_session, other._session);
        std::swap(_deadlines, other._deadlines);
        return *this;
    }

    QCoro::Task<std::optional<QString>> read(Attributes attributes) const;
    // Replaces every entry with these attributes by one holding the value, in the default collection;
    // where there is none, it is created first, as the desktop's own programs do.
    QCoro::Task<> write(Attributes attributes, QString label, QString value) const;
    QCoro::Task<> remove(Attributes attributes) const;

private:
    SecretService(QDBusObjectPath session, Deadlines deadlines) : _session(std::move(session)), _deadlines(deadlines) {}

    QCoro::Task<QDBusMessage> call(QDBusMessage message) const;
    QCoro::Task<QDBusVariant> complete(QDBusObjectPath prompt) const;
    QCoro::Task<QList<QDBusObjectPath>> unlock(QList<QDBusObjectPath> objects) const;
    QCoro::Task<QList<QDBusObjectPath>> unlockedItems(Attributes attributes) const;
    QCoro::Task<QDBusObjectPath> defaultCollection() const;

    QDBusObjectPath _session;
    Deadlines _deadlines;
};

} // namespace corvane
