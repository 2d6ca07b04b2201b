#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class NameInputError { empty, tooLong };
QString text(NameInputError error);
QString message(NameInputError error, const QString& fieldName);

class NameInput : public ValidatedInput<NameInput, NameInputError> {
public:
    static constexpr qsizetype maxLength = 50;

    std::optional<NameInputError> validator(const QString& value) const;

};

} // namespace corvane
