#include "screens/sign_up/models/sign_up_formz.h"

namespace corvane {
namespace {

template <typename Input>
QString shown(const char* type, const Input& input) {
    return QStringLiteral("%1(value: %2, isPure: %3)").arg(QLatin1String(type), input.value(), flagText(input.isPure()));
}

template <typename Input>
QString hidden(const char* type, const Input& input) {
    return QStringLiteral("%1(isPure: %2)").arg(QLatin1String(type), flagText(input.isPure()));
}

} // namespace

QString toString(const SignUpFormz& formz) {
    return QStringLiteral("SignUpFormz(email: ") + shown("SignUpEmail", formz.email) + QStringLiteral(", displayName: ") +
           shown("SignUpDisplayNameInput", formz.displayName) + QStringLiteral(", firstName: ") +
           shown("NameInput", formz.firstName) + QStringLiteral(", lastName: ") + shown("NameInput", formz.lastName) +
           QStringLiteral(", password: ") + hidden("PasswordInput", formz.password) +
           QStringLiteral(", confirmedPassword: ") + hidden("PasswordConfirmInput", formz.confirmedPassword) +
           QLatin1Char(')');
}

} // namespace corvane
