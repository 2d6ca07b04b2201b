#pragma once

#include "screens/common/models/validated_input.h"

namespace corvane {

enum class NameInputError { empty, tooLong };
QString text(NameInputError error);
QString message(NameInputError error, const QString& fieldName);

class NameInput : public ValidatedInput<NameInput, NameInputError> {
public:
    static constexpr qsizetype maxLength = 50;

    NameInput() : ValidatedInput(QString(), true) {}
    static NameInput dirty(QString value) { return NameInput(std::move(value)); }
    std::optional<NameInputError> validator(const QString& value) const;

private:
    explicit NameInput(QString value) : ValidatedInput(std::move(value), false) {}
};

} // namespace corvane
