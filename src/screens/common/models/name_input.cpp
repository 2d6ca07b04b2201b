#include "screens/common/models/name_input.h"

namespace corvane {

QString text(NameInputError error) {
    return error == NameInputError::empty ? QStringLiteral("cannot be empty") : QStringLiteral("is too long");
}

QString message(NameInputError error, const QString& fieldName) { return fieldName + QLatin1Char(' ') + text(error); }

std::optional<NameInputError> NameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return NameInputError::empty;
    if (value.size() > maxLength)
        return NameInputError::tooLong;
    return std::nullopt;
}

} // namespace corvane
