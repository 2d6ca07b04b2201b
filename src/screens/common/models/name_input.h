#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class NameInputError { empty, tooLong };

class NameInput : public ValidatedInput<NameInput, NameInputError> {
public:
    static constexpr qsizetype maxLength = 50;
    static constexpr FieldRule<NameInputError> rules[] = {
        {NameInputError::empty, QT_TRANSLATE_NOOP("Validation", "%1 cannot be empty")},
        {NameInputError::tooLong, QT_TRANSLATE_NOOP("Validation", "%1 is too long")},
    };

    bool breaks(NameInputError rule, const QString& value) const {
        return rule == NameInputError::empty ? value.isEmpty() : value.size() > maxLength;
    }
};

} // namespace corvane
