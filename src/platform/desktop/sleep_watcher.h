#pragma once

#include <QObject>

namespace corvane {

// Tells when the computer wakes from sleep: logind's PrepareForSleep(false). Where logind is absent
// nothing is ever told.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    // logind is on the system bus; tests run one of their own on the session bus.
    enum class Bus { system, session };

    explicit SleepWatcher(Bus bus = Bus::system, QObject* parent = nullptr);

Q_SIGNALS:
    void woke();

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep);
};

} // namespace corvane
