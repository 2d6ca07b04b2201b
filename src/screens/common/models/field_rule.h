#pragma once

#include <QCoreApplication>
#include <QString>
#include <iterator>
#include <optional>
#include <type_traits>

namespace corvane {

// The catalogue context of field error texts, marked with QT_TRANSLATE_NOOP("Validation", ...).
inline constexpr const char* validationContext = "Validation";

// One rule of a field: the error its model reports when the value breaks it, and what it says.
// The text is English, marked QT_TRANSLATE_NOOP("Validation", ...) unless its list says otherwise;
// where it holds %1, that is the field's name.
template <typename Error>
struct FieldRule {
    Error error;
    const char* text;
};

// The first rule, in order, that breaks(error) finds broken.
template <typename Rules, typename Breaks>
auto firstBroken(const Rules& rules, Breaks breaks) {
    using Error = std::remove_cvref_t<decltype(std::begin(rules)->error)>;
    for (const auto& rule : rules)
        if (breaks(rule.error))
            return std::optional<Error>(rule.error);
    return std::optional<Error>();
}

template <typename Rules, typename Error>
const char* ruleText(const Rules& rules, const Error& error) {
    for (const auto& rule : rules)
        if (rule.error == error)
            return rule.text;
    return "";
}

// What the rule that error names says, as the user reads it.
template <typename Rules, typename Error>
QString shownRuleText(const Rules& rules, const Error& error, const QString& fieldName, const char* context = validationContext) {
    const QString shown = QCoreApplication::translate(context, ruleText(rules, error));
    return shown.contains(QLatin1String("%1")) ? shown.arg(fieldName) : shown;
}

// What the rule the state finds broken says, if it finds one.
template <typename Rules, typename Error>
std::optional<QString> shownRuleError(const Rules& rules, const std::optional<Error>& error, const QString& fieldName,
                                      const char* context = validationContext) {
    return error ? std::optional(shownRuleText(rules, *error, fieldName, context)) : std::nullopt;
}

} // namespace corvane
