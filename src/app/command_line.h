#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace corvane::command_line {

struct Run {
    bool operator==(const Run&) const = default;
};
// Text for standard output; the program ends with status 0.
struct Answer {
    QString text;
    bool operator==(const Answer&) const = default;
};
// Text for standard error; the program ends with status 2.
struct Refusal {
    QString text;
    bool operator==(const Refusal&) const = default;
};
using Request = std::variant<Run, Answer, Refusal>;

// Help and version need no window system, so they are answered from the raw arguments before the
// application object exists; nothing for anything else.
std::optional<Answer> earlyAnswer(int argc, const char* const* argv);
// The arguments the application object left (Qt has taken its own, such as -platform).
Request read(const QStringList& arguments);

} // namespace corvane::command_line
