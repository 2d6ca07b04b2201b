#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

// Declared, not included: spdlog's headers cost seconds in every file that logs. What a test needs to
// look at records is in platform/log_capture.h.
namespace spdlog {
class logger;
namespace level {
enum level_enum : int;
}
namespace sinks {
class sink;
}
} // namespace spdlog

namespace corvane {

// One console line per record: "LEVEL: yyyy-MM-dd hh:mm:ss.zzz[uuu]: message".
QString formatLogLine(spdlog::level::level_enum level, std::chrono::system_clock::time_point time,
                      const QString& message);
QString levelName(spdlog::level::level_enum level);

// A named logger; the levels are FINEST, FINE, INFO, WARNING, SEVERE and SHOUT. Messages often carry
// text from outside (claims, answers, error bodies), so each record is kept to one line of sane length:
// control characters and line breaks are escaped, and a message past maxMessageLength is cut, saying so.
class Logger {
public:
    static constexpr qsizetype maxMessageLength = 2048;

    explicit Logger(const char* name);

    void finest(const QString& message) const;
    void fine(const QString& message) const;
    void info(const QString& message) const;
    void warning(const QString& message) const;
    void severe(const QString& message) const;
    void shout(const QString& message) const;

private:
    void log(spdlog::level::level_enum level, const QString& message) const;
    std::shared_ptr<spdlog::logger> _logger;
};

namespace logging {
// Every record of every logger reaches every sink attached here, synchronously.
void attachSink(std::shared_ptr<spdlog::sinks::sink> sink);
void detachSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
void attachConsole();
// Qt's own messages go to the logger "Qt", so that every console line has the one format; answers the
// handler it replaced.
QtMessageHandler routeQtMessages();
} // namespace logging

} // namespace corvane
