#pragma once

#include "screens/sign_up/models/sign_up_formz.h"

#include <optional>

namespace corvane {

struct SignUpState {
    SubmissionStatus status = SubmissionStatus::initial;
    std::optional<QString> errorMessage;
    SignUpFormz formz;
    std::optional<SignUpEmailValidationError> emailError;
    bool isEmailChecking = false;
    std::optional<SignUpDisplayNameInputError> displayNameError;
    bool isDisplayNameChecking = false;
    bool isSubmittable = false;
    // The last availability check of the field failed, so whether the value is free is unknown.
    bool isEmailCheckFailed = false;
    bool isDisplayNameCheckFailed = false;

    bool operator==(const SignUpState&) const = default;

    bool areApiFieldsSubmittable() const {
        return !formz.email.isPure() && !isEmailChecking && !emailError && !isEmailCheckFailed &&
               !formz.displayName.isPure() && !isDisplayNameChecking && !displayNameError && !isDisplayNameCheckFailed;
    }
};

QString toString(const SignUpState& state);

} // namespace corvane
