#pragma once

#include "platform/logging.h"

#include <QString>
#include <optional>

namespace corvane {

// What a rung of a status ladder logs at INFO before it throws.
struct LogLine {
    const Logger& log;
    QString text;
};

// The rungs of the repositories' status ladders: an answer that misses a rung throws Failure, after
// the rung's log line when it has one.
template <typename Failure, typename... FailureArgs>
void throwIfStatus(int actual, int status, const std::optional<LogLine>& line, FailureArgs&&... failureArgs) {
    if (actual != status)
        return;
    if (line)
        line->log.info(line->text);
    throw Failure(std::forward<FailureArgs>(failureArgs)...);
}

template <typename Failure, typename... FailureArgs>
void throwUnlessStatus(int actual, int expected, const std::optional<LogLine>& line, FailureArgs&&... failureArgs) {
    if (actual == expected)
        return;
    if (line)
        line->log.info(line->text);
    throw Failure(std::forward<FailureArgs>(failureArgs)...);
}

} // namespace corvane
