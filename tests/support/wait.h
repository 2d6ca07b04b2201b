#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <chrono>

namespace corvane::test {

// Runs the event loop until the condition holds or the time is up; answers whether it held.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Runs the event loop for the given time.
inline void pump(std::chrono::milliseconds duration) { QTest::qWait(static_cast<int>(duration.count())); }

} // namespace corvane::test
