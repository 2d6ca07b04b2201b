#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class PasswordInputError { empty, tooShort, tooLong, noLowercase, noUppercase, noDigit };
QString text(PasswordInputError error);

// 8 to 128 UTF-16 units with an ASCII lower-case letter, upper-case letter and digit.
bool breaksPasswordRule(PasswordInputError rule, const QString& value);

class PasswordInput : public ValidatedInput<PasswordInput, PasswordInputError> {
public:
    static constexpr FieldRule<PasswordInputError> rules[] = {
        {PasswordInputError::empty, QT_TRANSLATE_NOOP("Validation", "%1 cannot be empty")},
        {PasswordInputError::tooShort, QT_TRANSLATE_NOOP("Validation", "%1 must be at least 8 characters")},
        {PasswordInputError::tooLong, QT_TRANSLATE_NOOP("Validation", "%1 must be at most 128 characters")},
        {PasswordInputError::noLowercase, QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one lowercase letter")},
        {PasswordInputError::noUppercase, QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one uppercase letter")},
        {PasswordInputError::noDigit, QT_TRANSLATE_NOOP("Validation", "%1 must contain at least one digit")},
    };

    bool breaks(PasswordInputError rule, const QString& value) const { return breaksPasswordRule(rule, value); }
};

} // namespace corvane
