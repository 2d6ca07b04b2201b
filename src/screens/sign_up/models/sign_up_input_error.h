#pragma once

#include <QString>
#include <variant>

namespace corvane {

enum class SignUpEmailValidationError { empty, invalid, inUse };
enum class SignUpDisplayNameInputError { empty, tooLong, inUse };
// The per-field error that the sign-up form keeps and shows as text.
using SignUpInputError = std::variant<SignUpEmailValidationError, SignUpDisplayNameInputError>;

QString text(SignUpEmailValidationError error);
QString text(SignUpDisplayNameInputError error);
QString text(const SignUpInputError& error);

} // namespace corvane
