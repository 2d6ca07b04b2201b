#pragma once

#include "screens/common/models/password_input.h"

#include <array>
#include <variant>

namespace corvane {

enum class ConfirmPasswordInputError { notEqual };
// A confirmation error is either a password rule or the mismatch.
using ConfirmPasswordError = std::variant<PasswordInputError, ConfirmPasswordInputError>;

// What its rules call the field, in the Validation context, whatever the form's label.
inline constexpr const char* confirmPasswordName = QT_TRANSLATE_NOOP("Validation", "Confirm Password");

// The change-password confirmation: equal to the new password first, then the password rules.
class ConfirmPasswordInput : public ValidatedInput<ConfirmPasswordInput, ConfirmPasswordError> {
public:
    static const std::array<FieldRule<ConfirmPasswordError>, 1 + std::size(PasswordInput::rules)> rules;

    ConfirmPasswordInput() = default;
    explicit ConfirmPasswordInput(QString password) : _password(std::move(password)) {}
    static ConfirmPasswordInput dirty(QString value, QString password) {
        ConfirmPasswordInput input = ValidatedInput::dirty(std::move(value));
        input._password = std::move(password);
        return input;
    }
    const QString& password() const { return _password; }
    bool breaks(const ConfirmPasswordError& rule, const QString& value) const;

private:
    QString _password;
};

} // namespace corvane
