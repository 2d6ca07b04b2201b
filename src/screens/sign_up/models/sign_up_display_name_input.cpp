#include "screens/sign_up/models/sign_up_display_name_input.h"

namespace corvane {

bool SignUpDisplayNameInput::breaks(SignUpDisplayNameInputError rule, const QString& value) const {
    switch (rule) {
    case SignUpDisplayNameInputError::empty:
        return value.isEmpty();
    case SignUpDisplayNameInputError::tooLong:
        return value.size() > 50;
    case SignUpDisplayNameInputError::inUse:
        return false;
    }
    return false;
}

} // namespace corvane
