#pragma once

#include "screens/common/models/form_status.h"
#include "screens/common/models/password_input.h"
#include "screens/login/models/login_email.h"

#include <optional>

namespace corvane {

struct LoginState : FormStatus {
    LoginEmail email;
    PasswordInput password;
    bool operator==(const LoginState&) const = default;
};

// The password's value never appears in the text form.
QString toString(const LoginState& state);

} // namespace corvane
