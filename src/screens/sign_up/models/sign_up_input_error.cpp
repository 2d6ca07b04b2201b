#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

QString text(SignUpEmailValidationError error) {
    static const char* const texts[] = {"Email can't be empty", "Email is invalid", "Email is already in use"};
    return QLatin1String(texts[static_cast<int>(error)]);
}

QString text(SignUpDisplayNameInputError error) {
    static const char* const texts[] = {"Display Name cannot be empty", "Display Name is too long",
                                        "Display Name is already in use"};
    return QLatin1String(texts[static_cast<int>(error)]);
}

QString text(const SignUpInputError& error) {
    return std::visit([](auto value) { return text(value); }, error);
}

} // namespace corvane
