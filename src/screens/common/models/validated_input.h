#pragma once

#include "screens/common/models/field_rule.h"

#include <QString>
#include <optional>

namespace corvane {

enum class SubmissionStatus { initial, inProgress, success, failure };
QString toString(SubmissionStatus status);
// A flag as state texts write it: "true" or "false".
QString flagText(bool value);


// The validated value of one form field. A pure input was made before the user typed; only a
// dirty one shows its error. Model supplies its rules in the order they are checked, breaks(error,
// value) for each, and a default constructor that makes the pure, empty input.
template <typename Model, typename Error>
class ValidatedInput {
public:
    using ErrorType = Error;

    ValidatedInput() = default;

    // The input holding what the user typed.
    static Model dirty(QString value) {
        Model input;
        auto& base = static_cast<ValidatedInput&>(input);
        base._value = std::move(value);
        base._isPure = false;
        return input;
    }

    const QString& value() const { return _value; }
    bool isPure() const { return _isPure; }
    std::optional<Error> error() const {
        const Model& model = static_cast<const Model&>(*this);
        return firstBroken(Model::rules, [&](const Error& rule) { return model.breaks(rule, _value); });
    }
    bool isValid() const { return !error().has_value(); }
    bool isNotValid() const { return !isValid(); }
    std::optional<Error> displayError() const { return _isPure ? std::nullopt : error(); }

    bool operator==(const ValidatedInput& other) const { return _value == other._value && _isPure == other._isPure; }

private:
    QString _value;
    bool _isPure = true;
};

template <typename... Inputs>
bool allValid(const Inputs&... inputs) {
    return (inputs.isValid() && ...);
}

template <typename... Inputs>
bool allPure(const Inputs&... inputs) {
    return (inputs.isPure() && ...);
}

} // namespace corvane
