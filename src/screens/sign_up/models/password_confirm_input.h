#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class PasswordConfirmValidationError { empty, mismatch };
QString text(PasswordConfirmValidationError error);

// The sign-up confirmation: not empty, and equal to the password; no strength rules.
class PasswordConfirmInput : public ValidatedInput<PasswordConfirmInput, PasswordConfirmValidationError> {
public:
    explicit PasswordConfirmInput(QString password = QString()) : ValidatedInput(QString(), true), _password(std::move(password)) {}
    static PasswordConfirmInput dirty(QString value, QString password) {
        return PasswordConfirmInput(std::move(value), std::move(password));
    }
    const QString& password() const { return _password; }
    std::optional<PasswordConfirmValidationError> validator(const QString& value) const;

private:
    PasswordConfirmInput(QString value, QString password) : ValidatedInput(std::move(value), false), _password(std::move(password)) {}
    QString _password;
};

} // namespace corvane
