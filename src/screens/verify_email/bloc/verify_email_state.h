#pragma once

#include "screens/common/models/form_status.h"
#include "screens/verify_email/models/verify_token_input.h"

#include <optional>

namespace corvane {

struct VerifyEmailState : FormStatus {
    VerifyTokenInput token;
    bool operator==(const VerifyEmailState&) const = default;
};

QString toString(const VerifyEmailState& state);

} // namespace corvane
