#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class LoginEmailValidationError { empty };
QString text(LoginEmailValidationError error);

// An email address or a user name: only emptiness is refused.
class LoginEmail : public ValidatedInput<LoginEmail, LoginEmailValidationError> {
public:
    static constexpr RuleSpec<LoginEmailValidationError> rules[] = {
        {LoginEmailValidationError::empty, QT_TRANSLATE_NOOP("Validation", "Email can't be empty")},
    };

    bool breaks(LoginEmailValidationError, const QString& value) const { return value.isEmpty(); }
};

} // namespace corvane
