#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class VerifyTokenInputError { empty };
QString text(VerifyTokenInputError error);

class VerifyTokenInput : public ValidatedInput<VerifyTokenInput, VerifyTokenInputError> {
public:
    VerifyTokenInput() : ValidatedInput(QString(), true) {}
    static VerifyTokenInput dirty(QString value) { return VerifyTokenInput(std::move(value)); }
    std::optional<VerifyTokenInputError> validator(const QString& value) const {
        return value.isEmpty() ? std::optional(VerifyTokenInputError::empty) : std::nullopt;
    }

private:
    explicit VerifyTokenInput(QString value) : ValidatedInput(std::move(value), false) {}
};

} // namespace corvane
