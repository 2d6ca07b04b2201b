#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class PasswordConfirmValidationError { empty, mismatch };

// The sign-up confirmation: not empty, and equal to the password; no strength rules.
class PasswordConfirmInput : public ValidatedInput<PasswordConfirmInput, PasswordConfirmValidationError> {
public:
    static constexpr FieldRule<PasswordConfirmValidationError> rules[] = {
        {PasswordConfirmValidationError::empty, QT_TRANSLATE_NOOP("Validation", "Password confirm can't be empty")},
        {PasswordConfirmValidationError::mismatch, QT_TRANSLATE_NOOP("Validation", "Passwords don't match")},
    };

    PasswordConfirmInput() = default;
    explicit PasswordConfirmInput(QString password) : _password(std::move(password)) {}
    static PasswordConfirmInput dirty(QString value, QString password) {
        PasswordConfirmInput input = ValidatedInput::dirty(std::move(value));
        input._password = std::move(password);
        return input;
    }
    const QString& password() const { return _password; }
    bool breaks(PasswordConfirmValidationError rule, const QString& value) const {
        return rule == PasswordConfirmValidationError::empty ? value.isEmpty() : value != _password;
    }

private:
    QString _password;
};

} // namespace corvane
