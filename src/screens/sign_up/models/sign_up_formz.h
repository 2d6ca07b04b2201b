#pragma once

#include "screens/common/models/name_input.h"
#include "screens/common/models/password_input.h"
#include "screens/sign_up/models/password_confirm_input.h"
#include "screens/sign_up/models/sign_up_display_name_input.h"
#include "screens/sign_up/models/sign_up_email.h"

namespace corvane {

// The six inputs of the sign-up form.
struct SignUpFormz {
    SignUpEmail email;
    SignUpDisplayNameInput displayName;
    NameInput firstName;
    NameInput lastName;
    PasswordInput password;
    PasswordConfirmInput confirmedPassword;

    bool operator==(const SignUpFormz&) const = default;

    // Touched, and every input valid.
    bool isSubmittable() const {
        return !allPure(email, displayName, firstName, lastName, password, confirmedPassword) &&
               allValid(email, displayName, firstName, lastName, password, confirmedPassword);
    }
};

// The two passwords appear by purity only: a text form must never carry a password.
QString toString(const SignUpFormz& formz);

} // namespace corvane
