#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class PasswordInputError { empty, tooShort, tooLong, noLowercase, noUppercase, noDigit };
QString text(PasswordInputError error);
// The field name and the rule it breaks.
std::optional<QString> message(PasswordInputError error, const QString& fieldName);

// The password rules: 8 to 128 UTF-16 units with an ASCII lower-case letter, upper-case letter and digit.
std::optional<PasswordInputError> passwordRules(const QString& value);

class PasswordInput : public ValidatedInput<PasswordInput, PasswordInputError> {
public:
    std::optional<PasswordInputError> validator(const QString& value) const { return passwordRules(value); }

};

} // namespace corvane
