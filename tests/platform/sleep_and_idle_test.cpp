/*
 * Tests two answers to a computer's sleep: the watcher that reports waking from a D-Bus signal,
 * and the idle period that is checked against a clock. The first runs on the session bus, where a
 * fake sender may or may not own logind's name. The second gets its time from a variable in the
 * test, so minutes pass without waiting.
 */
#include "platform/desktop/sleep_watcher.h"
#include "platform/desktop/idle_monitor.h"
#include "support/wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// logind's manager on the session bus of the tests, on a connection of its own; or another client that
// only sends the same signal.
class FakeLogind {
public:
    // The connection has a name of its own and so a different unique bus name from the watcher's.
    // Owning the service name is what separates logind from another client, as the signal is the
    // same in both cases.
    explicit FakeLogind(bool ownsName)
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakeLogind"))), _owns(ownsName) {
        if (_owns) {
            EXPECT_EQ(_bus.interface()->registerService(service).value(), QDBusConnectionInterface::ServiceRegistered);
        }
    }
    // Gives the service name back before disconnecting, so that the next case can register it or
    // do without an owner.
    ~FakeLogind() {
        if (_owns)
            _bus.interface()->unregisterService(service);
        QDBusConnection::disconnectFromBus(QStringLiteral("fakeLogind"));
    }
    void prepareForSleep(bool goingToSleep) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        // The signal's one argument: true before sleep, false after waking.
        signal << goingToSleep;
        EXPECT_TRUE(_bus.send(signal));
    }

private:
    static inline const QString service = QStringLiteral("org.freedesktop.login1");
    QDBusConnection _bus;
    bool _owns;
};

} // namespace

TEST(SleepWatcher, TellsOnlyLogindsWaking) {
    struct Case {
        const char* name;
        bool fromLogind;
        bool goingToSleep;
        bool told;
    };
    const Case cases[] = {
        {"waking", true, false, true},
        {"going to sleep", true, true, false},
        {"another client of the bus", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLogind logind(c.fromLogind);
        SleepWatcher watcher(SleepWatcher::Bus::session);
        QSignalSpy woke(&watcher, &SleepWatcher::woke);
        // Gives the watcher time to subscribe; a signal sent earlier would be lost, as the bus
        // does not keep signals for late listeners.
        pump(100ms);
        logind.prepareForSleep(c.goingToSleep);
        if (c.told) {
            EXPECT_TRUE(waitUntil([&] { return woke.count() == 1; }));
        } else {
            // An absence cannot be waited for, so the test lets 300 ms pass before it counts.
            pump(300ms);
            EXPECT_EQ(woke.count(), 0);
        }
    }
}

// The computer slept through the whole period: the timer, which slept too, has not fired yet, and
// the look at the clock on waking ends the period at once.
TEST(IdleMonitor, APeriodThatPassedInSleepEndsOnWaking) {
    std::chrono::milliseconds now{1'000'000};
    // The monitor reads the time through this function, so adding to the variable moves its clock
    // while its timer stands still.
    IdleMonitor monitor(10min, nullptr, [&] { return now; });
    QSignalSpy expired(&monitor, &IdleMonitor::expired);
    QSignalSpy warned(&monitor, &IdleMonitor::warningStarted);
    monitor.start();
    // One minute is left of ten, which is more than the 30 seconds of the warning, so neither
    // signal is due. The next minute reaches exactly 10, which already counts as expired.
    now += 9min;
    monitor.checkNow();
    EXPECT_EQ(expired.count(), 0);
    EXPECT_EQ(warned.count(), 0) << "warned before the last 30 seconds";
    now += 1min;
    monitor.checkNow();
    EXPECT_EQ(expired.count(), 1);
    monitor.checkNow();
    EXPECT_EQ(expired.count(), 1) << "a stopped period ended again";
}
