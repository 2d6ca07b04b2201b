#include "screens/login/models/login_email.h"

namespace corvane {

QString text(LoginEmailValidationError) { return QStringLiteral(QT_TRANSLATE_NOOP("Validation", "Email can't be empty")); }

} // namespace corvane
