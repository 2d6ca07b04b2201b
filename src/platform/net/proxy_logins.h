#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>

namespace corvane {

// The proxy logins the vet gives while the program runs, by proxy address ("http://host:port"): kept
// in memory only, never written or logged. A proxy that asks for a login none of its settings name
// gets the vet asked for one, once: a question stays open until answered, and a declined proxy is not
// asked about again. Owned by the application object.
class ProxyLogins : public QObject {
    Q_OBJECT
public:
    struct Login {
        QByteArray user;
        QByteArray password;
        bool operator==(const Login&) const = default;
    };

    static ProxyLogins& instance();

    std::optional<Login> loginFor(const QByteArray& proxy) const;
    // The proxy asked for a login the request did not carry, or refused carried, the vet's.
    void noteAsked(const QByteArray& proxy, const std::optional<Login>& carried);
    void give(const QByteArray& proxy, Login login);
    void decline(const QByteArray& proxy);

    // How a proxy is named to the vet: its host and port.
    static QString nameOf(const QByteArray& proxy);

Q_SIGNALS:
    void loginWanted(const QByteArray& proxy);
    void loginGiven(const QByteArray& proxy);

private:
    using QObject::QObject;

    QHash<QByteArray, Login> _logins;
    QSet<QByteArray> _asking;
    QSet<QByteArray> _declined;
};

} // namespace corvane
