#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

class SignUpDisplayNameInput : public ValidatedInput<SignUpDisplayNameInput, SignUpDisplayNameInputError> {
public:
    std::optional<SignUpDisplayNameInputError> validator(const QString& value) const;
};

} // namespace corvane
