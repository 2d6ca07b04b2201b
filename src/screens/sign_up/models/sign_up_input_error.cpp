#include "screens/sign_up/models/sign_up_input_error.h"

#include "screens/sign_up/models/sign_up_display_name_input.h"
#include "screens/sign_up/models/sign_up_email.h"

namespace corvane {

QString text(SignUpEmailValidationError error) { return QLatin1String(ruleText(SignUpEmail::rules, error)); }

QString text(SignUpDisplayNameInputError error) { return QLatin1String(ruleText(SignUpDisplayNameInput::rules, error)); }

QString text(const SignUpInputError& error) {
    return std::visit([](auto value) { return text(value); }, error);
}

} // namespace corvane
