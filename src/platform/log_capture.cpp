/*
 * Records what is logged while a ScopedLogCapture lives. Its sink turns each message into a
 * LogRecord and adds it to a LogRecords that the capture and the sink share; the query methods
 * work on copies of that list.
 */
#include "platform/log_capture.h"

#include <spdlog/sinks/base_sink.h>

namespace corvane {
namespace {

class RecordingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit RecordingSink(std::shared_ptr<LogRecords> records) : _records(std::move(records)) {}

protected:
    // The payload and the logger's name are views without a terminating zero, valid only during
    // this call, so they are copied by length.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const QString message = QString::fromUtf8(msg.payload.data(), static_cast<qsizetype>(msg.payload.size()));
        _records->add({QString::fromUtf8(msg.logger_name.data(), static_cast<qsizetype>(msg.logger_name.size())),
                       msg.level, message, formatLogLine(msg.level, msg.time, message)});
    }
    void flush_() override {}

private:
    std::shared_ptr<LogRecords> _records;
};

} // namespace

void LogRecords::add(LogRecord record) {
    // The sink's own mutex covers only logging; this one also covers readers on other threads.
    std::lock_guard lock(_recordsMutex);
    _records.push_back(std::move(record));
}

std::vector<LogRecord> LogRecords::records() const {
    std::lock_guard lock(_recordsMutex);
    // Returning a copy lets callers loop without the lock while logging goes on.
    return _records;
}

QStringList LogRecords::messages() const {
    QStringList out;
    for (const auto& record : records())
        out << record.message;
    return out;
}

QStringList LogRecords::messagesOf(const QString& logger) const {
    QStringList out;
    // Names must match exactly, case included.
    for (const auto& record : records())
        if (record.logger == logger)
            out << record.message;
    return out;
}

QString LogRecords::text() const {
    QStringList lines;
    for (const auto& record : records())
        lines << record.line;
    return lines.join(QLatin1Char('\n'));
}

// The sink is built from _records, which must therefore be declared before _sink.
ScopedLogCapture::ScopedLogCapture()
    : _records(std::make_shared<LogRecords>()), _sink(std::make_shared<RecordingSink>(_records)) {
    logging::attachSink(_sink);
}
ScopedLogCapture::~ScopedLogCapture() { logging::detachSink(_sink); }

} // namespace corvane
