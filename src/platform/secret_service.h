#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QString>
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

    // Opens a session; nothing when no Secret Service is on the bus.
    static QCoro::Task<std::optional<SecretService>> open();
    // Closes the session.
    ~SecretService();
    SecretService(SecretService&& other) noexcept : _session(std::exchange(other._session, {})) {}
    SecretService& operator=(SecretService&& other) noexcept {
        std::swap(_session, other._session);
        return *this;
    }

    QCoro::Task<std::optional<QString>> read(Attributes attributes) const;
    // Replaces every entry with these attributes by one holding the value.
    QCoro::Task<> write(Attributes attributes, QString label, QString value) const;
    QCoro::Task<> remove(Attributes attributes) const;

private:
    explicit SecretService(QDBusObjectPath session) : _session(std::move(session)) {}

    QCoro::Task<QList<QDBusObjectPath>> unlockedItems(Attributes attributes) const;

    QDBusObjectPath _session;
};

} // namespace corvane
