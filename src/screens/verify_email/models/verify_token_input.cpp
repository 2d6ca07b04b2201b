#include "screens/verify_email/models/verify_token_input.h"

namespace corvane {

QString text(VerifyTokenInputError) { return QStringLiteral(QT_TRANSLATE_NOOP("Validation", "Verification Token cannot be empty")); }

} // namespace corvane
