/*
 * Checks how a log record turns into text and how it reaches the sinks. One part formats fixed
 * times directly; the others log through Logger or Qt's message function while a ScopedLogCapture
 * is attached, then read the captured records. Delivery is synchronous, so the tests compare at
 * once without waiting. The last test covers the cleaning of messages: control characters are
 * escaped and overlong text is cut.
 */
#include "platform/log_capture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace corvane;
using namespace std::chrono;

namespace {

// Builds the instant from local wall-clock time, so the expected texts hold in whatever time zone
// the test runs. QTime stops at milliseconds, so the microseconds are added afterwards: 42 ms and
// 7 µs print as .042007.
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
    // The fraction has three digits when there are no extra microseconds and six otherwise: 0
    // gives .042, 999 gives .042999.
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
    // The lowest level must arrive as well, in the order of the calls and without a flush.
    EXPECT_EQ(capture->messages(), QStringList({"a", "b", "c", "d", "e", "f"}));
    EXPECT_TRUE(capture->records().back().line.startsWith(QStringLiteral("SHOUT: ")));
    EXPECT_TRUE(capture->records().back().line.endsWith(QStringLiteral(": f")));
}

TEST(Logger, SameNameSharesOneLogger) {
    const ScopedLogCapture capture;
    // Two separate objects are made for one name. The second must reach the same capture, and
    // neither message may arrive twice.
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
    // The message handler belongs to the whole process, so the previous one is kept and put back.
    const QtMessageHandler previous = logging::routeQtMessages();
    const ScopedLogCapture capture;
    for (const Case& c : cases)
        qt_message_output(c.type, QMessageLogContext(), QStringLiteral("from Qt %1").arg(c.type));
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and later
    // tests would run with the routed handler.
    qInstallMessageHandler(previous);
    const auto records = capture->records();
    // The loop below uses one index for both lists, so their sizes must match first.
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].logger, QStringLiteral("Qt"));
        EXPECT_EQ(records[i].level, cases[i].level);
        EXPECT_EQ(records[i].message, QStringLiteral("from Qt %1").arg(cases[i].type));
    }
}

// Messages carry text from outside; whatever it holds, one record stays one console line of sane length.
TEST(Logger, KeepsEachRecordOnOneLineOfSaneLength) {
    // The limit counts UTF-16 units of the escaped text, not of the original.
    const qsizetype max = Logger::maxMessageLength;
    const QString longText(max + 500, u'x');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xBE"); // one character, two UTF-16 units
    struct Case {
        const char* name;
        QString message;
        QString logged;
    };
    // An escaped line break takes two units, so max / 2 of them fit exactly. With max of them,
    // half are left over; the literal 1024 in that row is this half and so assumes a limit of
    // 2048. In the last row one unit is still free but the emoji needs two, so it is dropped whole
    // and counted as 2.
    const Case cases[] = {
        {"plain", QStringLiteral("Logging in"), QStringLiteral("Logging in")},
        {"line breaks", QStringLiteral("response error: a\nINFO: forged\r\n"), QStringLiteral("response error: a\\nINFO: forged\\r\\n")},
        {"controls", QStringLiteral("a\tb") + QChar(0x1b) + QStringLiteral("[2Jc") + QChar(0) + QChar(0x7f),
         QStringLiteral("a\\tb\\u001b[2Jc\\u0000\\u007f")},
        {"unicode line breaks", QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QChar(0x85),
         QStringLiteral("a\\u2028\\u2029\\u0085")},
        {"format characters", QStringLiteral("Dr ") + QChar(0x202e) + QStringLiteral("teV") + QChar(0x2066) + QStringLiteral("a") +
                                  QChar(0x200b) + QChar(0xfeff) + QString::fromUcs4(U"\U000E0041"),
         QStringLiteral("Dr \\u202eteV\\u2066a\\u200b\\ufeff\\U000e0041")},
        {"at the limit", QString(max, u'y'), QString(max, u'y')},
        {"past the limit", longText, QString(max, u'x') + QStringLiteral(" [cut: 500 more characters]")},
        {"escapes count", QString(max / 2, u'\n'), QString(max / 2, u'\n').replace(u'\n', QStringLiteral("\\n"))},
        {"escapes past the limit", QString(max, u'\n'),
         QString(max / 2, u'\n').replace(u'\n', QStringLiteral("\\n")) + QStringLiteral(" [cut: 1024 more characters]")},
        {"no half character", QString(max - 1, u'z') + emoji,
         QString(max - 1, u'z') + QStringLiteral(" [cut: 2 more characters]")},
    };
    const Logger log("LoggingTest");
    for (const Case& c : cases) {
        // A fresh capture for each case, so that exactly one record is expected and index 0 is the
        // right one.
        const ScopedLogCapture capture;
        log.info(c.message);
        ASSERT_EQ(capture->messages().size(), 1) << c.name;
        EXPECT_EQ(capture->messages()[0], c.logged) << c.name;
        // Checks the finished console line with its level and time, not just the message.
        EXPECT_FALSE(capture->records()[0].line.contains(u'\n')) << c.name;
    }
}
