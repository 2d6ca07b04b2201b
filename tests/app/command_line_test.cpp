#include "app/command_line.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::command_line;

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome runProgram(const char* program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Help and version must not need a display; nothing else may open a window either.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(program), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, {}};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CommandLine, ReadsHelpVersionAndRefusesTheRest) {
    const QString program = QStringLiteral("corvane");
    EXPECT_TRUE(std::holds_alternative<command_line::Run>(read({program})));
    EXPECT_TRUE(std::get<Answer>(read({program, QStringLiteral("--help")})).text.startsWith(QStringLiteral("Usage: corvane [options]")));
    EXPECT_EQ(std::get<Answer>(read({program, QStringLiteral("-v")})).text, QStringLiteral("corvane " CORVANE_VERSION "\n"));
    const struct {
        QStringList arguments;
        const char* says;
    } refused[] = {
        {{program, QStringLiteral("--bogus")}, "Unknown option 'bogus'"},
        {{program, QStringLiteral("-x")}, "Unknown option 'x'"},
        {{program, QStringLiteral("extra")}, "unexpected argument 'extra'"},
    };
    for (const auto& c : refused) {
        const Request request = read(c.arguments);
        const auto* refusal = std::get_if<Refusal>(&request);
        ASSERT_NE(refusal, nullptr) << c.says;
        EXPECT_TRUE(refusal->text.contains(QString::fromUtf8(c.says))) << refusal->text.toStdString();
        EXPECT_TRUE(refusal->text.contains(QStringLiteral("--help")));
    }
}

TEST(CommandLine, BothProgramsAnswerInTheUsualForm) {
    const struct {
        const char* program;
        QStringList arguments;
        int status;
        const char* outStarts;
        const char* errContains;
    } cases[] = {
        {APP_EXECUTABLE, {QStringLiteral("--version")}, 0, "corvane " CORVANE_VERSION "\n", ""},
        {APP_EXECUTABLE, {QStringLiteral("-h")}, 0, "Usage: corvane [options]", ""},
        {APP_EXECUTABLE, {QStringLiteral("--bogus")}, 2, "", "Unknown option 'bogus'"},
        {DEVSERVER_EXECUTABLE, {QStringLiteral("--version")}, 0, "corvane-devserver " CORVANE_VERSION "\n", ""},
        {DEVSERVER_EXECUTABLE, {QStringLiteral("--help")}, 0, "usage: corvane-devserver", ""},
        {DEVSERVER_EXECUTABLE, {QStringLiteral("--bogus")}, 2, "", "unknown option"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runProgram(c.program, c.arguments);
        const std::string name = std::string(c.program) + " " + c.arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.status, c.status) << name;
        const QString outStarts = QString::fromUtf8(c.outStarts);
        EXPECT_TRUE(outStarts.isEmpty() ? outcome.out.isEmpty() : outcome.out.startsWith(outStarts)) << name << ": " << outcome.out.toStdString();
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.errContains))) << name << ": " << outcome.err.toStdString();
    }
}
