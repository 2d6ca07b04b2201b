/*
 * Holds the change-password form as one comparable value: three inputs on top of the common form
 * status.
 */
#pragma once

#include "screens/account_settings/models/confirm_password_input.h"
#include "screens/common/models/form_status.h"
#include "screens/common/models/password_input.h"

#include <optional>

namespace corvane {

struct ChangePasswordDialogState : FormStatus {
    PasswordInput currentPassword;
    PasswordInput newPassword;
    // Compared with newPassword, so it has to be rebuilt whenever that changes.
    ConfirmPasswordInput confirmPassword;
    bool operator==(const ChangePasswordDialogState&) const = default;
};

// Without the passwords.
QString toString(const ChangePasswordDialogState& state);

} // namespace corvane
