/*
 * Measures idleness as the clock's time less the time of the last input; the single-shot timer
 * just decides when to look again. An event filter on the whole application moves the input time,
 * and check compares it with the period: it arms a further wait, gives or counts down the warning,
 * or stops and emits expired. As check works from the clock, a late timer does not lengthen the
 * waits after it.
 */
#include "platform/desktop/idle_monitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <ctime>
#include <limits>

namespace corvane {

using namespace std::chrono;
using namespace std::chrono_literals;

milliseconds IdleMonitor::bootTime() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return duration_cast<milliseconds>(seconds(now.tv_sec) + nanoseconds(now.tv_nsec));
}

IdleMonitor::IdleMonitor(milliseconds period, QObject* parent, Clock clock)
    : QObject(parent), _period(period), _warningLength(warningLength(period)), _clock(std::move(clock)) {
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &IdleMonitor::check);
}

IdleMonitor::~IdleMonitor() { stop(); }

// A period of 40 s warns for 20 s, one of 90 s for 30 s.
milliseconds IdleMonitor::warningLength(milliseconds period) { return period < 60s ? period / 2 : milliseconds(30s); }

void IdleMonitor::start() {
    if (_running)
        return;
    _running = true;
    _warning = false;
    QCoreApplication::instance()->installEventFilter(this);
    _inputAt = _clock();
    armIn(_period - _warningLength);
}

void IdleMonitor::stop() {
    if (!_running)
        return;
    _running = false;
    QCoreApplication::instance()->removeEventFilter(this);
    _timer.stop();
    // Cleared before the signal goes out. An expiry during the warning passes here too, so
    // warningEnded comes before expired.
    if (std::exchange(_warning, false))
        Q_EMIT warningEnded();
}

bool IdleMonitor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        noteInput();
        break;
    case QEvent::MouseMove: {
        // Qt repeats a move at the same place when widgets change under the pointer; only a real
        // movement counts.
        const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (std::exchange(_lastPointer, pointer) != pointer)
            noteInput();
        break;
    }
    default:
        break;
    }
    // The base answers false, so the events watched still reach their targets.
    return QObject::eventFilter(watched, event);
}

void IdleMonitor::checkNow() {
    // While stopped, the input time is stale and a check could report an expiry.
    if (_running)
        check();
}

void IdleMonitor::noteInput() {
    _inputAt = _clock();
    // Outside a warning the timer is left alone, and the next check makes up for the input. With a
    // 60 s period the first check comes at 30 s; after input at 20 s it finds 50 s left and waits
    // 20 s more.
    if (!std::exchange(_warning, false))
        return;
    armIn(_period - _warningLength);
    Q_EMIT warningEnded();
}

void IdleMonitor::check() {
    const milliseconds idle = _clock() - _inputAt;
    const milliseconds left = _period - idle;
    if (left <= 0ms) {
        // Stopped before the signal, so that a receiver of expired may call start again.
        stop();
        Q_EMIT expired();
        return;
    }
    if (left > _warningLength) {
        armIn(left - _warningLength);
        return;
    }
    // Rounded up: with 29.4 s left it shows 30 and wakes after 0.4 s, when 29 s are left. At 1 the
    // wait is all that remains.
    const int seconds = static_cast<int>(ceil<std::chrono::seconds>(left).count());
    // Wakes as the shown number of seconds goes down by one, and at the end.
    armIn(left - std::chrono::seconds(seconds - 1));
    if (std::exchange(_warning, true))
        Q_EMIT secondsLeftChanged(seconds);
    else
        Q_EMIT warningStarted(seconds);
}

// A timer runs at most about 24 days; a longer wait wakes once in between and arms again.
void IdleMonitor::armIn(milliseconds delay) {
    _timer.start(std::clamp(delay, 0ms, milliseconds(std::numeric_limits<int>::max())));
}

} // namespace corvane
