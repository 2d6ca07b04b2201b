#include "screens/login/models/login_email.h"

namespace corvane {

QString text(LoginEmailValidationError) { return QStringLiteral("Email can't be empty"); }

} // namespace corvane
