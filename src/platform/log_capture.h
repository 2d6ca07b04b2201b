#pragma once

#include "platform/logging.h"

#include <QStringList>
#include <mutex>
#include <vector>

// The levels only: a sink's header would compile spdlog's formatting into every test that captures.
#include <spdlog/common.h>

namespace corvane {

struct LogRecord {
    QString logger;
    spdlog::level::level_enum level;
    QString message;
    QString line;
};

// Every record a capture has seen; tests assert on exact log lines with it.
class LogRecords {
public:
    void add(LogRecord record);
    std::vector<LogRecord> records() const;
    QStringList messages() const;
    QStringList messagesOf(const QString& logger) const;
    QString text() const;

private:
    mutable std::mutex _recordsMutex;
    std::vector<LogRecord> _records;
};

// Records what every logger logs for its own lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    const LogRecords& operator*() const { return *_records; }
    const LogRecords* operator->() const { return _records.get(); }

private:
    std::shared_ptr<LogRecords> _records;
    std::shared_ptr<spdlog::sinks::sink> _sink;
};

} // namespace corvane
