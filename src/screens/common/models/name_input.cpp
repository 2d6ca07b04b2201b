#include "screens/common/models/name_input.h"

#include <QCoreApplication>

namespace corvane {

QString text(NameInputError error) {
    return error == NameInputError::empty ? QStringLiteral("cannot be empty") : QStringLiteral("is too long");
}

QString message(NameInputError error, const QString& fieldName) {
    const char* pattern = error == NameInputError::empty ? QT_TRANSLATE_NOOP("Validation", "%1 cannot be empty")
                                                          : QT_TRANSLATE_NOOP("Validation", "%1 is too long");
    return QCoreApplication::translate(validationContext, pattern).arg(fieldName);
}

std::optional<NameInputError> NameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return NameInputError::empty;
    if (value.size() > maxLength)
        return NameInputError::tooLong;
    return std::nullopt;
}

} // namespace corvane
