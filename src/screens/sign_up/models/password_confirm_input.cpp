#include "screens/sign_up/models/password_confirm_input.h"

namespace corvane {

QString text(PasswordConfirmValidationError error) {
    return error == PasswordConfirmValidationError::empty ? QStringLiteral(QT_TRANSLATE_NOOP("Validation", "Password confirm can't be empty"))
                                                          : QStringLiteral(QT_TRANSLATE_NOOP("Validation", "Passwords don't match"));
}

std::optional<PasswordConfirmValidationError> PasswordConfirmInput::validator(const QString& value) const {
    if (value.isEmpty())
        return PasswordConfirmValidationError::empty;
    if (value != _password)
        return PasswordConfirmValidationError::mismatch;
    return std::nullopt;
}

} // namespace corvane
