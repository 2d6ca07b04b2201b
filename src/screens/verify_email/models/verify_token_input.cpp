#include "screens/verify_email/models/verify_token_input.h"

namespace corvane {

QString text(VerifyTokenInputError error) { return QLatin1String(ruleText(VerifyTokenInput::rules, error)); }

} // namespace corvane
