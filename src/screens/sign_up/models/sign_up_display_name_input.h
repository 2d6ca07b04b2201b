#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

#include <qcoro/qcorotask.h>

namespace corvane {

class AuthenticationRepository;

class SignUpDisplayNameInput : public ValidatedInput<SignUpDisplayNameInput, SignUpDisplayNameInputError> {
public:
    std::optional<SignUpDisplayNameInputError> validator(const QString& value) const;

    static QCoro::Task<std::optional<SignUpDisplayNameInputError>>
    validateDisplayNameInUse(AuthenticationRepository& repository, QString displayName);

};

} // namespace corvane
