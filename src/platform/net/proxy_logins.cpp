#include "platform/net/proxy_logins.h"

#include <QCoreApplication>
#include <QPointer>

namespace corvane {

ProxyLogins& ProxyLogins::instance() {
    static QPointer<ProxyLogins> logins;
    if (!logins)
        logins = new ProxyLogins(QCoreApplication::instance());
    return *logins;
}

std::optional<ProxyLogins::Login> ProxyLogins::loginFor(const QByteArray& proxy) const {
    const auto found = _logins.constFind(proxy);
    return found == _logins.cend() ? std::nullopt : std::optional(*found);
}

void ProxyLogins::noteAsked(const QByteArray& proxy, const std::optional<Login>& carried) {
    const auto known = _logins.constFind(proxy);
    // A login given while the request was on its way goes with the next one.
    if (known != _logins.cend() && (!carried || *carried != *known))
        return;
    _logins.remove(proxy);
    if (_asking.contains(proxy) || _declined.contains(proxy))
        return;
    _asking.insert(proxy);
    Q_EMIT loginWanted(proxy);
}

void ProxyLogins::give(const QByteArray& proxy, Login login) {
    _asking.remove(proxy);
    _logins.insert(proxy, std::move(login));
    Q_EMIT loginGiven(proxy);
}

void ProxyLogins::decline(const QByteArray& proxy) {
    _asking.remove(proxy);
    _declined.insert(proxy);
}

QString ProxyLogins::nameOf(const QByteArray& proxy) {
    const qsizetype start = proxy.indexOf("://");
    return QString::fromUtf8(start < 0 ? proxy : proxy.mid(start + 3));
}

} // namespace corvane
