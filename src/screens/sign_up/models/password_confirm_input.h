#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class PasswordConfirmValidationError { empty, mismatch };
QString text(PasswordConfirmValidationError error);

// The sign-up confirmation: not empty, and equal to the password; no strength rules.
class PasswordConfirmInput : public ValidatedInput<PasswordConfirmInput, PasswordConfirmValidationError> {
public:
    PasswordConfirmInput() = default;
    explicit PasswordConfirmInput(QString password) : _password(std::move(password)) {}
    static PasswordConfirmInput dirty(QString value, QString password) {
        PasswordConfirmInput input = ValidatedInput::dirty(std::move(value));
        input._password = std::move(password);
        return input;
    }
    const QString& password() const { return _password; }
    std::optional<PasswordConfirmValidationError> validator(const QString& value) const;

private:
    QString _password;
};

} // namespace corvane
