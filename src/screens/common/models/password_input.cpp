#include "screens/common/models/password_input.h"

#include <QCoreApplication>

#include <algorithm>

namespace corvane {

namespace {

bool containsAny(const QString& value, char16_t from, char16_t to) {
    return std::any_of(value.cbegin(), value.cend(), [=](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
}

} // namespace

QString text(PasswordInputError error) {
    static const char* const names[] = {"empty", "tooShort", "tooLong", "noLowercase", "noUppercase", "noDigit"};
    return QLatin1String(names[static_cast<int>(error)]);
}

std::optional<QString> message(PasswordInputError error, const QString& fieldName) {
    static const char* const rules[] = {QT_TRANSLATE_NOOP("Validation", "%1 cannot be empty"),
                                        QT_TRANSLATE_NOOP("Validation", "%1 must be at least 8 characters"),
                                        QT_TRANSLATE_NOOP("Validation", "%1 must be at most 128 characters"),
                                        QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one lowercase letter"),
                                        QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one uppercase letter"),
                                        QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one digit")};
    return QCoreApplication::translate(validationContext, rules[static_cast<int>(error)]).arg(fieldName);
}

std::optional<PasswordInputError> passwordRules(const QString& value) {
    if (value.isEmpty())
        return PasswordInputError::empty;
    if (value.size() < 8)
        return PasswordInputError::tooShort;
    if (value.size() > 128)
        return PasswordInputError::tooLong;
    if (!containsAny(value, u'a', u'z'))
        return PasswordInputError::noLowercase;
    if (!containsAny(value, u'A', u'Z'))
        return PasswordInputError::noUppercase;
    if (!containsAny(value, u'0', u'9'))
        return PasswordInputError::noDigit;
    return std::nullopt;
}

} // namespace corvane
