#include "screens/common/models/name_input.h"

namespace corvane {

QString text(NameInputError error) {
    return error == NameInputError::empty ? QStringLiteral("cannot be empty") : QStringLiteral("is too long");
}

QString message(NameInputError error, const QString& fieldName) { return shownRuleText(NameInput::rules, error, fieldName); }

} // namespace corvane
