#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <chrono>
#include <functional>

namespace corvane {

// Watches the keyboard and mouse input of all the application's windows while it runs, and tells
// when the input has stopped for a whole period: first a warning for its last part, counting the
// seconds down, then the end. Input during the warning ends the warning and starts the period again.
// The period is measured on a clock that goes on while the computer sleeps.
class IdleMonitor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    // The time since the computer started, its sleep included.
    static std::chrono::milliseconds bootTime();

    explicit IdleMonitor(std::chrono::milliseconds period, QObject* parent = nullptr, Clock clock = bootTime);
    ~IdleMonitor() override;

    // The last 30 seconds of the period, or its last half when it is shorter than a minute.
    static std::chrono::milliseconds warningLength(std::chrono::milliseconds period);

    // Starts the period now; does nothing while it runs.
    void start();
    void stop();
    // Looks at the clock now rather than when the timer says, which slept with the computer.
    void checkNow();

Q_SIGNALS:
    void warningStarted(int secondsLeft);
    void secondsLeftChanged(int secondsLeft);
    void warningEnded();
    void expired();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteInput();
    void check();
    void armIn(std::chrono::milliseconds delay);

    std::chrono::milliseconds _period;
    std::chrono::milliseconds _warningLength;
    Clock _clock;
    std::chrono::milliseconds _inputAt{0};
    QTimer _timer;
    QPoint _lastPointer{-1, -1};
    bool _running = false;
    bool _warning = false;
};

} // namespace corvane
