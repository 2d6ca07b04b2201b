#pragma once

#include "platform/logging.h"

#include <QStringList>
#include <mutex>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace corvane {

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
