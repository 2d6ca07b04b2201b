#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

namespace corvane {

// One console line per record: "LEVEL: yyyy-MM-dd hh:mm:ss.zzz[uuu]: message".
QString formatLogLine(spdlog::level::level_enum level, std::chrono::system_clock::time_point time,
                      const QString& message);
QString levelName(spdlog::level::level_enum level);

// A named logger; the levels are FINEST, FINE, INFO, WARNING, SEVERE and SHOUT.
class Logger {
public:
    explicit Logger(const char* name);

    void finest(const QString& message) const { log(spdlog::level::trace, message); }
    void fine(const QString& message) const { log(spdlog::level::debug, message); }
    void info(const QString& message) const { log(spdlog::level::info, message); }
    void warning(const QString& message) const { log(spdlog::level::warn, message); }
    void severe(const QString& message) const { log(spdlog::level::err, message); }
    void shout(const QString& message) const { log(spdlog::level::critical, message); }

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

struct LogRecord {
    QString logger;
    spdlog::level::level_enum level;
    QString message;
    QString line;
};

// Keeps every record it sees; tests attach one to assert on exact log lines.
class CapturingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogRecord> records() const;
    QStringList messages() const;
    QStringList messagesOf(const QString& logger) const;
    QString text() const;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    mutable std::mutex _recordsMutex;
    std::vector<LogRecord> _records;
};

// Attaches a capturing sink for its own lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    const CapturingSink& operator*() const { return *_sink; }
    const CapturingSink* operator->() const { return _sink.get(); }

private:
    std::shared_ptr<CapturingSink> _sink;
};

} // namespace corvane
