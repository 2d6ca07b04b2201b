#pragma once

#include "screens/verify_email/models/verify_token_input.h"

#include <optional>

namespace corvane {

struct VerifyEmailState {
    SubmissionStatus status = SubmissionStatus::initial;
    std::optional<QString> errorMessage;
    VerifyTokenInput token;
    bool operator==(const VerifyEmailState&) const = default;
};

QString toString(const VerifyEmailState& state);

} // namespace corvane
