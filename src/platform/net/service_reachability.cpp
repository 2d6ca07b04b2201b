#include "platform/net/service_reachability.h"

namespace corvane {

void ServiceReachability::noteAnswered(const QString& service) {
    if (_unreachable.remove(service) && _unreachable.isEmpty())
        Q_EMIT allAnswerAgain();
}

void ServiceReachability::noteUnreachable(const QString& service) {
    _unreachable.insert(service);
    ++_unansweredCount;
    Q_EMIT unanswered();
}

void ServiceReachability::setProbe(const QString& service, Probe probe) { _probes.insert(service, std::move(probe)); }

void ServiceReachability::removeProbe(const QString& service) { _probes.remove(service); }

void ServiceReachability::probeUnreachable() const {
    for (const QString& service : _unreachable) {
        if (const auto probe = _probes.constFind(service); probe != _probes.cend())
            (*probe)();
    }
}

} // namespace corvane
