#include "screens/sign_up/models/sign_up_input_error.h"

namespace corvane {

QString text(SignUpEmailValidationError error) {
    static const char* const texts[] = {QT_TRANSLATE_NOOP("Validation", "Email can't be empty"), QT_TRANSLATE_NOOP("Validation", "Email is invalid"), QT_TRANSLATE_NOOP("Validation", "Email is already in use")};
    return QLatin1String(texts[static_cast<int>(error)]);
}

QString text(SignUpDisplayNameInputError error) {
    static const char* const texts[] = {QT_TRANSLATE_NOOP("Validation", "Display Name cannot be empty"), QT_TRANSLATE_NOOP("Validation", "Display Name is too long"),
                                        QT_TRANSLATE_NOOP("Validation", "Display Name is already in use")};
    return QLatin1String(texts[static_cast<int>(error)]);
}

QString text(const SignUpInputError& error) {
    return std::visit([](auto value) { return text(value); }, error);
}

} // namespace corvane
