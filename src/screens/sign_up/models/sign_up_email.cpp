#include "screens/sign_up/models/sign_up_email.h"

#include <QRegularExpression>

namespace corvane {

bool SignUpEmail::breaks(SignUpEmailValidationError rule, const QString& value) const {
    static const QRegularExpression addressStart(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    switch (rule) {
    case SignUpEmailValidationError::empty:
        return value.isEmpty();
    case SignUpEmailValidationError::invalid:
        return !addressStart.match(value).hasMatch();
    case SignUpEmailValidationError::inUse:
        return false;
    }
    return false;
}

} // namespace corvane
