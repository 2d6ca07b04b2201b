#include "platform/net/service_reachability.h"

#include "platform/net/bounded_network_access.h"

#include <QNetworkReply>
#include <algorithm>

namespace corvane {

void ServiceReachability::noteAnswered(const QString& service) {
    if (!_unreachable.remove(service))
        return;
    Q_EMIT answeredAgain(service);
    if (_unreachable.isEmpty())
        Q_EMIT allAnswerAgain();
}

void ServiceReachability::noteUnreachable(const QString& service, Failure failure) {
    _unreachable.insert(service, failure);
    ++_unansweredCount;
    Q_EMIT unanswered();
}

bool ServiceReachability::failedBy(Failure failure) const {
    return std::find(_unreachable.cbegin(), _unreachable.cend(), failure) != _unreachable.cend();
}

void ServiceReachability::setProbe(const QString& service, Probe probe) { _probes.insert(service, std::move(probe)); }

void ServiceReachability::removeProbe(const QString& service) { _probes.remove(service); }

void ServiceReachability::probeUnreachable() const {
    for (const QString& service : _unreachable.keys()) {
        if (const auto probe = _probes.constFind(service); probe != _probes.cend())
            (*probe)();
    }
}

ServiceReachability::Failure failureOf(const QNetworkReply& reply) {
    if (reply.attribute(BoundedNetworkAccess::untrustedCertificateAttribute).toBool())
        return ServiceReachability::Failure::untrustedCertificate;
    if (reply.error() == QNetworkReply::ProxyAuthenticationRequiredError || reply.error() == QNetworkReply::ProxyConnectionRefusedError)
        return ServiceReachability::Failure::proxyRefused;
    return ServiceReachability::Failure::noAnswer;
}

} // namespace corvane
