#pragma once

#include <QDBusObjectPath>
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

    // Raised with the service's or the bus's own words.
    struct Failure {
        QString name;
        QString message;
        bool serviceMissing() const;
        // The item went away between finding and using it (deleted by another operation).
        bool objectGone() const;
    };

    // Opens a session; nothing when no Secret Service is on the bus. A prompt (unlocking a keyring)
    // left unanswered past the deadline is dismissed and fails the operation.
    static QCoro::Task<std::optional<SecretService>> open(std::chrono::milliseconds promptDeadline = std::chrono::minutes(2));
    // Closes the session.
    ~SecretService();
    SecretService(SecretService&& other) noexcept
        : _session(std::exchange(other._session, {})), _promptDeadline(other._promptDeadline) {}
    SecretService& operator=(SecretService&& other) noexcept {
        std::swap(_session, other._session);
        std::swap(_promptDeadline, other._promptDeadline);
        return *this;
    }

    QCoro::Task<std::optional<QString>> read(Attributes attributes) const;
    // Replaces every entry with these attributes by one holding the value.
    QCoro::Task<> write(Attributes attributes, QString label, QString value) const;
    QCoro::Task<> remove(Attributes attributes) const;

private:
    SecretService(QDBusObjectPath session, std::chrono::milliseconds promptDeadline)
        : _session(std::move(session)), _promptDeadline(promptDeadline) {}

    QCoro::Task<QList<QDBusObjectPath>> unlockedItems(Attributes attributes) const;

    QDBusObjectPath _session;
    std::chrono::milliseconds _promptDeadline;
};

} // namespace corvane
