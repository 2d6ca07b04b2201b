#pragma once

#include "screens/common/models/validated_input.h"
#include "screens/sign_up/models/sign_up_input_error.h"

#include <qcoro/qcorotask.h>

namespace corvane {

class AuthenticationRepository;

class SignUpEmail : public ValidatedInput<SignUpEmail, SignUpEmailValidationError> {
public:
    std::optional<SignUpEmailValidationError> validator(const QString& value) const;

    static QCoro::Task<std::optional<SignUpEmailValidationError>> validateEmailInUse(AuthenticationRepository& repository,
                                                                                     QString email);

};

} // namespace corvane
