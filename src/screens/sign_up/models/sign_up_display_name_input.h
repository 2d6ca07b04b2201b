#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

class SignUpDisplayNameInput : public ValidatedInput<SignUpDisplayNameInput, SignUpDisplayNameInputError> {
public:
    // Whether a name is in use, only the service can tell; it is checked after the others.
    static constexpr FieldRule<SignUpDisplayNameInputError> rules[] = {
        {SignUpDisplayNameInputError::empty, QT_TRANSLATE_NOOP("Validation", "Display Name cannot be empty")},
        {SignUpDisplayNameInputError::tooLong, QT_TRANSLATE_NOOP("Validation", "Display Name is too long")},
        {SignUpDisplayNameInputError::inUse, QT_TRANSLATE_NOOP("Validation", "Display Name is already in use")},
    };

    bool breaks(SignUpDisplayNameInputError rule, const QString& value) const;
};

} // namespace corvane
