#include "screens/sign_up/models/sign_up_email.h"

#include <QRegularExpression>

namespace corvane {

std::optional<SignUpEmailValidationError> SignUpEmail::validator(const QString& value) const {
    static const QRegularExpression addressStart(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (value.isEmpty())
        return SignUpEmailValidationError::empty;
    if (!addressStart.match(value).hasMatch())
        return SignUpEmailValidationError::invalid;
    return std::nullopt;
}

} // namespace corvane
