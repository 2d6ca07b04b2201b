#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

class SignUpEmail : public ValidatedInput<SignUpEmail, SignUpEmailValidationError> {
public:
    std::optional<SignUpEmailValidationError> validator(const QString& value) const;
};

} // namespace corvane
