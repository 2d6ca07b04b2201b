#pragma once

#include "screens/common/keychain_trouble.h"
#include "screens/common/models/form_status.h"
#include "screens/common/models/password_input.h"
#include "screens/login/models/login_email.h"

#include <optional>

namespace corvane {

struct LoginState : FormStatus {
    LoginEmail email;
    PasswordInput password;
    // Set when the last sign-in succeeded at the service but its tokens could not be kept.
    std::optional<KeychainTrouble> unkeptSignIn;
    bool operator==(const LoginState&) const = default;
};

// The password's value never appears in the text form.
QString toString(const LoginState& state);

} // namespace corvane
