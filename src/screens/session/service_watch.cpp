/*
 * Spaces out the probes with a single-shot timer. An unanswered request starts a wait, its end
 * probes, and a probe that fails starts the next, longer wait; once all services answer, the timer
 * stops and the first wait applies again.
 */
#include "screens/session/service_watch.h"

#include <algorithm>

namespace corvane {

ServiceWatch::ServiceWatch(ServiceReachability& reachability, const TransferLimits& limits, QObject* parent)
    : QObject(parent), _reachability(reachability), _firstWait(limits.firstProbeWait),
      _longestWait(limits.longestProbeWait), _nextWait(_firstWait) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { _reachability.probeUnreachable(); });
    // A burst of failed requests waits once; each failed probe waits longer than the one before.
    connect(&_reachability, &ServiceReachability::unanswered, this, [this] {
        if (!_timer.isActive())
            scheduleNext();
    });
    connect(&_reachability, &ServiceReachability::allAnswerAgain, this, [this] {
        _timer.stop();
        _nextWait = _firstWait;
    });
}

void ServiceWatch::probeNow() {
    // A timer left running would probe a second time soon after this one.
    _timer.stop();
    _reachability.probeUnreachable();
}

void ServiceWatch::scheduleNext() {
    _timer.start(_nextWait);
    // With a first wait of 2 s and a longest of 15 s, the waits are 2, 4, 8, 15 and 15 s.
    _nextWait = std::min(_nextWait * 2, _longestWait);
}

} // namespace corvane
