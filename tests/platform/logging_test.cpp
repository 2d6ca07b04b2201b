#include "platform/log_capture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace corvane;
using namespace std::chrono;

namespace {

system_clock::time_point localTime(int hour, int minute, int second, int millis, int micros) {
    const QDateTime local(QDate(2026, 3, 4), QTime(hour, minute, second, millis));
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch()) + microseconds(micros));
}

} // namespace

TEST(LogLineFormat, PrintsLevelLocalTimeAndMessage) {
    struct Case {
        spdlog::level::level_enum level;
        int micros;
        const char* expected;
    };
    const Case cases[] = {
        {spdlog::level::info, 0, "INFO: 2026-03-04 09:05:07.042: Logging in"},
        {spdlog::level::trace, 7, "FINEST: 2026-03-04 09:05:07.042007: Logging in"},
        {spdlog::level::debug, 0, "FINE: 2026-03-04 09:05:07.042: Logging in"},
        {spdlog::level::warn, 999, "WARNING: 2026-03-04 09:05:07.042999: Logging in"},
        {spdlog::level::err, 0, "SEVERE: 2026-03-04 09:05:07.042: Logging in"},
        {spdlog::level::critical, 0, "SHOUT: 2026-03-04 09:05:07.042: Logging in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatLogLine(c.level, localTime(9, 5, 7, 42, c.micros), QStringLiteral("Logging in")).toStdString(),
                  c.expected);
    }
}

TEST(Logger, DeliversEveryLevelToAttachedSinksSynchronously) {
    const ScopedLogCapture capture;
    const Logger log("LoggingTest");
    log.finest(QStringLiteral("a"));
    log.fine(QStringLiteral("b"));
    log.info(QStringLiteral("c"));
    log.warning(QStringLiteral("d"));
    log.severe(QStringLiteral("e"));
    log.shout(QStringLiteral("f"));
    EXPECT_EQ(capture->messages(), QStringList({"a", "b", "c", "d", "e", "f"}));
    EXPECT_TRUE(capture->records().back().line.startsWith(QStringLiteral("SHOUT: ")));
    EXPECT_TRUE(capture->records().back().line.endsWith(QStringLiteral(": f")));
}

TEST(Logger, SameNameSharesOneLogger) {
    const ScopedLogCapture capture;
    Logger("Shared").info(QStringLiteral("one"));
    Logger("Shared").info(QStringLiteral("two"));
    EXPECT_EQ(capture->messages(), QStringList({"one", "two"}));
}

TEST(QtMessages, ReachTheConsoleThroughTheLoggerNamedQt) {
    struct Case {
        QtMsgType type;
        spdlog::level::level_enum level;
    };
    const Case cases[] = {
        {QtDebugMsg, spdlog::level::debug},
        {QtInfoMsg, spdlog::level::info},
        {QtWarningMsg, spdlog::level::warn},
        {QtCriticalMsg, spdlog::level::err},
    };
    const QtMessageHandler previous = logging::routeQtMessages();
    const ScopedLogCapture capture;
    for (const Case& c : cases)
        qt_message_output(c.type, QMessageLogContext(), QStringLiteral("from Qt %1").arg(c.type));
    qInstallMessageHandler(previous);
    const auto records = capture->records();
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].logger, QStringLiteral("Qt"));
        EXPECT_EQ(records[i].level, cases[i].level);
        EXPECT_EQ(records[i].message, QStringLiteral("from Qt %1").arg(cases[i].type));
    }
}
