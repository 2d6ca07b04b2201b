#pragma once

#include "support/printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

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

// Delivers what is already posted: state holders start their handlers from the event loop.
inline void drain() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Types into the field and lets the page follow, as the event loop does between a user's keystrokes.
inline void typeInto(QWidget* field, const QString& text) {
    QTest::keyClicks(field, text);
    drain();
}

// Runs the event loop for the given time.
inline void pump(std::chrono::milliseconds duration) { QTest::qWait(static_cast<int>(duration.count())); }

// Runs the event loop until the task ends; hands back its result or rethrows its exception.
// (QCoro::waitFor never returns when the task throws.)
template <typename T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    struct Outcome {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
        QEventLoop loop;
    };
    auto outcome = std::make_shared<Outcome>();
    [](QCoro::Task<T> awaited, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await awaited;
            else
                out->value.emplace(co_await awaited);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
        out->loop.quit();
    }(std::move(task), outcome);
    if (!outcome->done) {
        QTimer::singleShot(timeout, &outcome->loop, [&] { outcome->loop.quit(); });
        outcome->loop.exec();
    }
    if (!outcome->done)
        throw std::runtime_error("the awaited task did not finish in time");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace corvane::test
