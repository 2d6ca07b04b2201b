#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class VerifyTokenInputError { empty };

class VerifyTokenInput : public ValidatedInput<VerifyTokenInput, VerifyTokenInputError> {
public:
    static constexpr FieldRule<VerifyTokenInputError> rules[] = {
        {VerifyTokenInputError::empty, QT_TRANSLATE_NOOP("Validation", "Verification Token cannot be empty")},
    };

    bool breaks(VerifyTokenInputError, const QString& value) const { return value.isEmpty(); }
};

} // namespace corvane
