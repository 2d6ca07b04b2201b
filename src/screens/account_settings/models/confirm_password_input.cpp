#include "screens/account_settings/models/confirm_password_input.h"

#include <QCoreApplication>

namespace corvane {

QString text(ConfirmPasswordInputError) { return QStringLiteral("notEqual"); }

std::optional<QString> message(const ConfirmPasswordError& error, const QString&) {
    if (std::holds_alternative<ConfirmPasswordInputError>(error))
        return QCoreApplication::translate(validationContext,
                                           QT_TRANSLATE_NOOP("Validation", "Confirm Password does not match with the new password"));
    return message(std::get<PasswordInputError>(error),
                   QCoreApplication::translate(validationContext, QT_TRANSLATE_NOOP("Validation", "Confirm Password")));
}

std::optional<ConfirmPasswordError> ConfirmPasswordInput::validator(const QString& value) const {
    if (value != _password)
        return ConfirmPasswordInputError::notEqual;
    if (const auto weakness = passwordRules(value))
        return *weakness;
    return std::nullopt;
}

} // namespace corvane
