#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class LoginEmailValidationError { empty };
QString text(LoginEmailValidationError error);

// An email address or a user name: only emptiness is refused.
class LoginEmail : public ValidatedInput<LoginEmail, LoginEmailValidationError> {
public:
    std::optional<LoginEmailValidationError> validator(const QString& value) const {
        return value.isEmpty() ? std::optional(LoginEmailValidationError::empty) : std::nullopt;
    }

};

} // namespace corvane
