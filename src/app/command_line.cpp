#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <string_view>

namespace corvane::command_line {
namespace {

QString helpText() {
    return QStringLiteral("Usage: corvane [options]\n"
                          "The veterinary staff's desktop client of the pet-care service.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  -v, --version  Show the version and exit.\n"
                          "\n"
                          "The service addresses come from the first .env file found beside the executable, in\n"
                          "the user's data directory (~/.local/share/corvane) or in the system data directories\n"
                          "(/usr/local/share/corvane, /usr/share/corvane).\n");
}

QString versionText() { return QStringLiteral("corvane %1\n").arg(QStringLiteral(CORVANE_VERSION)); }

} // namespace

std::optional<Answer> earlyAnswer(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help")
            return Answer{helpText()};
        if (argument == "-v" || argument == "--version")
            return Answer{versionText()};
    }
    return std::nullopt;
}

Request read(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    const QString tryHelp = QStringLiteral("\nTry 'corvane --help' for the options.\n");
    if (!parser.parse(arguments))
        return Refusal{QStringLiteral("corvane: ") + parser.errorText() + tryHelp};
    if (parser.isSet(QStringLiteral("help")))
        return Answer{helpText()};
    if (parser.isSet(QStringLiteral("version")))
        return Answer{versionText()};
    if (!parser.positionalArguments().isEmpty())
        return Refusal{QStringLiteral("corvane: unexpected argument '%1'").arg(parser.positionalArguments().front()) + tryHelp};
    return Run{};
}

} // namespace corvane::command_line
