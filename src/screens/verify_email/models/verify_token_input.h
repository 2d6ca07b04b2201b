#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class VerifyTokenInputError { empty };
QString text(VerifyTokenInputError error);

class VerifyTokenInput : public ValidatedInput<VerifyTokenInput, VerifyTokenInputError> {
public:
    std::optional<VerifyTokenInputError> validator(const QString& value) const {
        return value.isEmpty() ? std::optional(VerifyTokenInputError::empty) : std::nullopt;
    }

};

} // namespace corvane
