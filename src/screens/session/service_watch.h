#pragma once

#include "platform/net/service_reachability.h"
#include "platform/net/transfer_limits.h"

#include <QObject>
#include <QTimer>
#include <chrono>

namespace corvane {

// Asks each service that did not answer again, less often the longer it stays silent, until every
// service answers: what it answers goes to reachability.
class ServiceWatch : public QObject {
    Q_OBJECT
public:
    ServiceWatch(ServiceReachability& reachability, const TransferLimits& limits, QObject* parent = nullptr);

    // Asks now; the waits go on from where they were.
    void probeNow();

private:
    void scheduleNext();

    ServiceReachability& _reachability;
    std::chrono::milliseconds _firstWait;
    std::chrono::milliseconds _longestWait;
    std::chrono::milliseconds _nextWait;
    QTimer _timer;
};

} // namespace corvane
