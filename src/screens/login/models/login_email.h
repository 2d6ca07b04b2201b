#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class LoginEmailValidationError { empty };

// An email address or a user name: only emptiness is refused.
class LoginEmail : public ValidatedInput<LoginEmail, LoginEmailValidationError> {
public:
    // The login form's own words, so in its translation context.
    static constexpr FieldRule<LoginEmailValidationError> rules[] = {
        {LoginEmailValidationError::empty, QT_TRANSLATE_NOOP("corvane::LoginForm", "invalid email")},
    };

    bool breaks(LoginEmailValidationError, const QString& value) const { return value.isEmpty(); }
};

} // namespace corvane
