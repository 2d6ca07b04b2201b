#include "screens/common/models/name_input.h"

namespace corvane {

QString text(NameInputError error) {
    return error == NameInputError::empty ? QStringLiteral("cannot be empty") : QStringLiteral("is too long");
}

} // namespace corvane
