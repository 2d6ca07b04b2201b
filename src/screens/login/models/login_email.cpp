#include "screens/login/models/login_email.h"

namespace corvane {

QString text(LoginEmailValidationError error) { return QLatin1String(ruleText(LoginEmail::rules, error)); }

} // namespace corvane
