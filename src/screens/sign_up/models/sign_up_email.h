#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

class SignUpEmail : public ValidatedInput<SignUpEmail, SignUpEmailValidationError> {
public:
    // Whether an address is in use, only the service can tell; it is checked after the others.
    static constexpr FieldRule<SignUpEmailValidationError> rules[] = {
        {SignUpEmailValidationError::empty, QT_TRANSLATE_NOOP("Validation", "Email can't be empty")},
        {SignUpEmailValidationError::invalid, QT_TRANSLATE_NOOP("Validation", "Email is invalid")},
        {SignUpEmailValidationError::inUse, QT_TRANSLATE_NOOP("Validation", "Email is already in use")},
    };

    bool breaks(SignUpEmailValidationError rule, const QString& value) const;
};

} // namespace corvane
