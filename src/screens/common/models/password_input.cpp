#include "screens/common/models/password_input.h"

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

bool breaksPasswordRule(PasswordInputError rule, const QString& value) {
    switch (rule) {
    case PasswordInputError::empty:
        return value.isEmpty();
    case PasswordInputError::tooShort:
        return value.size() < 8;
    case PasswordInputError::tooLong:
        return value.size() > 128;
    case PasswordInputError::noLowercase:
        return !containsAny(value, u'a', u'z');
    case PasswordInputError::noUppercase:
        return !containsAny(value, u'A', u'Z');
    case PasswordInputError::noDigit:
        return !containsAny(value, u'0', u'9');
    }
    return false;
}

} // namespace corvane
