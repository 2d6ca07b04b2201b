#include "platform/logging.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/spdlog.h>

namespace corvane {
namespace {

std::shared_ptr<spdlog::sinks::dist_sink_mt> sharedSink() {
    static const auto sink = std::make_shared<spdlog::sinks::dist_sink_mt>();
    return sink;
}

QString messageOf(const spdlog::details::log_msg& msg) {
    return QString::fromUtf8(msg.payload.data(), static_cast<qsizetype>(msg.payload.size()));
}

class ConsoleSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const QByteArray line = formatLogLine(msg.level, msg.time, messageOf(msg)).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void flush_() override { std::fflush(stdout); }
};

// Controls and line breaks would split or forge a record; format characters (bidi overrides and
// isolates, zero-width characters, the byte order mark) would reorder or hide what a viewer shows; a
// lone surrogate is no character at all.
bool needsEscape(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

QString escaped(char32_t c) {
    switch (c) {
    case U'\n': return QStringLiteral("\\n");
    case U'\r': return QStringLiteral("\\r");
    case U'\t': return QStringLiteral("\\t");
    default:
        return c > 0xffff ? QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'))
                          : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
}

QString oneLine(const QString& message) {
    // A surrogate, even one of a pair, sends the message the long way, where pairs are joined.
    const auto escapedAlone = [](QChar c) { return needsEscape(char32_t(c.unicode())); };
    if (message.size() <= Logger::maxMessageLength && std::none_of(message.begin(), message.end(), escapedAlone))
        return message;
    QString line;
    qsizetype at = 0;
    while (at < message.size()) {
        const bool pair = message[at].isHighSurrogate() && at + 1 < message.size() && message[at + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(message[at], message[at + 1]) : message[at].unicode();
        const QString piece = needsEscape(c) ? escaped(c) : message.mid(at, pair ? 2 : 1);
        if (line.size() + piece.size() > Logger::maxMessageLength)
            break;
        line += piece;
        at += pair ? 2 : 1;
    }
    if (at < message.size())
        line += QStringLiteral(" [cut: %1 more characters]").arg(message.size() - at);
    return line;
}

} // namespace

QString levelName(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace: return QStringLiteral("FINEST");
    case spdlog::level::debug: return QStringLiteral("FINE");
    case spdlog::level::info: return QStringLiteral("INFO");
    case spdlog::level::warn: return QStringLiteral("WARNING");
    case spdlog::level::err: return QStringLiteral("SEVERE");
    case spdlog::level::critical: return QStringLiteral("SHOUT");
    default: return QStringLiteral("OFF");
    }
}

QString formatLogLine(spdlog::level::level_enum level, std::chrono::system_clock::time_point time,
                      const QString& message) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch());
    const auto micros = sinceEpoch.count() % 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(sinceEpoch).count());
    QString stamp = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        stamp += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return levelName(level) + QStringLiteral(": ") + stamp + QStringLiteral(": ") + message;
}

Logger::Logger(const char* name) {
    _logger = spdlog::get(name);
    if (!_logger) {
        _logger = std::make_shared<spdlog::logger>(name, sharedSink());
        _logger->set_level(spdlog::level::trace);
        spdlog::register_logger(_logger);
    }
}

void Logger::finest(const QString& message) const { log(spdlog::level::trace, message); }
void Logger::fine(const QString& message) const { log(spdlog::level::debug, message); }
void Logger::info(const QString& message) const { log(spdlog::level::info, message); }
void Logger::warning(const QString& message) const { log(spdlog::level::warn, message); }
void Logger::severe(const QString& message) const { log(spdlog::level::err, message); }
void Logger::shout(const QString& message) const { log(spdlog::level::critical, message); }

void Logger::log(spdlog::level::level_enum level, const QString& message) const {
    const QByteArray utf8 = oneLine(message).toUtf8();
    _logger->log(level, spdlog::string_view_t(utf8.constData(), static_cast<size_t>(utf8.size())));
}

namespace logging {
void attachSink(std::shared_ptr<spdlog::sinks::sink> sink) { sharedSink()->add_sink(std::move(sink)); }
void detachSink(const std::shared_ptr<spdlog::sinks::sink>& sink) { sharedSink()->remove_sink(sink); }
void attachConsole() { attachSink(std::make_shared<ConsoleSink>()); }
} // namespace logging

} // namespace corvane
