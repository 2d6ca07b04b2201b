#include "screens/sign_up/models/password_confirm_input.h"

namespace corvane {

QString text(PasswordConfirmValidationError error) { return QLatin1String(ruleText(PasswordConfirmInput::rules, error)); }

} // namespace corvane
