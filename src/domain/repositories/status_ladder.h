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

// A rung of the repositories' status ladders: when the answer misses it, Failure is thrown after the
// rung's log line, if it has one.
template <typename Failure, typename... FailureArgs>
void failIf(bool missed, const std::optional<LogLine>& line, FailureArgs&&... failureArgs) {
    if (!missed)
        return;
    if (line)
        line->log.info(line->text);
    throw Failure(std::forward<FailureArgs>(failureArgs)...);
}

} // namespace corvane
