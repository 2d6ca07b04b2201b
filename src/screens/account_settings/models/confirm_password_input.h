#pragma once

#include "screens/common/models/password_input.h"

#include <array>
#include <variant>

namespace corvane {

enum class ConfirmPasswordInputError { notEqual };
// A confirmation error is either a password rule or the mismatch.
using ConfirmPasswordError = std::variant<PasswordInputError, ConfirmPasswordInputError>;

QString text(ConfirmPasswordInputError error);
// Always speaks of "Confirm Password", whatever field name it is given.
std::optional<QString> message(const ConfirmPasswordError& error, const QString& fieldName = QString());

// The change-password confirmation: equal to the new password first, then the password rules.
class ConfirmPasswordInput : public ValidatedInput<ConfirmPasswordInput, ConfirmPasswordError> {
public:
    static const std::array<RuleSpec<ConfirmPasswordError>, 1 + std::size(PasswordInput::rules)> rules;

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
