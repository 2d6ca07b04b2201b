#include "screens/sign_up/models/sign_up_display_name_input.h"

namespace corvane {

std::optional<SignUpDisplayNameInputError> SignUpDisplayNameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return SignUpDisplayNameInputError::empty;
    if (value.size() > 50)
        return SignUpDisplayNameInputError::tooLong;
    return std::nullopt;
}

} // namespace corvane
