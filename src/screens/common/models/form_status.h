#pragma once

#include "screens/common/models/validated_input.h"

#include <optional>

namespace corvane {

// A form's state with its submission status and the message that goes with it set together, the
// rest as it was.
template <typename FormState>
FormState withStatus(FormState state, SubmissionStatus status, std::optional<QString> errorMessage) {
    state.status = status;
    state.errorMessage = std::move(errorMessage);
    return state;
}

} // namespace corvane
