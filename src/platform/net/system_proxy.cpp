#include "platform/net/system_proxy.h"

#include <QHostAddress>

namespace corvane {
namespace {

bool isLocalMachine(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

QList<QNetworkProxy> SystemProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    if (isLocalMachine(query.peerHostName()))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
}

void SystemProxyFactory::install() { QNetworkProxyFactory::setApplicationProxyFactory(new SystemProxyFactory); }

} // namespace corvane
