#pragma once

#include "screens/common/models/validated_input.h"

#include <optional>

namespace corvane {

// What every form's state carries about submitting: how the last submission stands, what it said,
// and whether the fields as typed may be submitted.
struct FormStatus {
    SubmissionStatus status = SubmissionStatus::initial;
    std::optional<QString> errorMessage;
    bool isValid = false;
    bool operator==(const FormStatus&) const = default;
};

// A form's state with its submission status and the message that goes with it set together, the
// rest as it was.
template <typename FormState>
FormState withStatus(FormState state, SubmissionStatus status, std::optional<QString> errorMessage) {
    state.status = status;
    state.errorMessage = std::move(errorMessage);
    return state;
}

} // namespace corvane
