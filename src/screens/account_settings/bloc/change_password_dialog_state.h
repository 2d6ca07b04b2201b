#pragma once

#include "screens/account_settings/models/confirm_password_input.h"
#include "screens/common/models/password_input.h"

#include <optional>

namespace corvane {

struct ChangePasswordDialogState {
    SubmissionStatus status = SubmissionStatus::initial;
    PasswordInput currentPassword;
    PasswordInput newPassword;
    ConfirmPasswordInput confirmPassword;
    bool isValid = false;
    std::optional<QString> errorMessage;
    bool operator==(const ChangePasswordDialogState&) const = default;
};

// Without the passwords.
QString toString(const ChangePasswordDialogState& state);

} // namespace corvane
