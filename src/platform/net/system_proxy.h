#pragma once

#include <QNetworkProxyFactory>

namespace corvane {

// The desktop's proxy settings (environment, desktop settings, PAC) for every request, except that
// the local machine is always reached directly: no proxy can reach this machine's loopback.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    // Makes it the factory of every network access manager in the process.
    static void install();
};

} // namespace corvane
