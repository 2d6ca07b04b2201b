#include "domain/repositories/authentication_repository.h"
#include "screens/account_settings/models/confirm_password_input.h"
#include "screens/common/models/name_input.h"
#include "screens/common/models/password_input.h"
#include "screens/login/models/login_email.h"
#include "screens/sign_up/models/password_confirm_input.h"
#include "screens/sign_up/models/sign_up_display_name_input.h"
#include "screens/sign_up/models/sign_up_email.h"
#include "screens/verify_email/models/verify_token_input.h"

#include <QRegularExpression>
#include <algorithm>

namespace corvane {
namespace {

bool containsAny(const QString& value, char16_t from, char16_t to) {
    return std::any_of(value.cbegin(), value.cend(), [=](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
}

} // namespace

QString toString(SubmissionStatus status) {
    static const char* const names[] = {"initial", "inProgress", "success", "failure"};
    return QStringLiteral("SubmissionStatus.") + QLatin1String(names[static_cast<int>(status)]);
}

QString text(PasswordInputError error) {
    static const char* const names[] = {"empty", "tooShort", "tooLong", "noLowercase", "noUppercase", "noDigit"};
    return QLatin1String(names[static_cast<int>(error)]);
}

std::optional<QString> message(PasswordInputError error, const QString& fieldName) {
    static const char* const rules[] = {" cannot be empty",
                                        " must be at least 8 characters",
                                        " must be at most 128 characters",
                                        " must contain at least one lowercase letter",
                                        " must contain at least one uppercase letter",
                                        " must contain at least one digit"};
    return fieldName + QLatin1String(rules[static_cast<int>(error)]);
}

std::optional<PasswordInputError> passwordRules(const QString& value) {
    if (value.isEmpty())
        return PasswordInputError::empty;
    if (value.size() < 8)
        return PasswordInputError::tooShort;
    if (value.size() > 128)
        return PasswordInputError::tooLong;
    if (!containsAny(value, u'a', u'z'))
        return PasswordInputError::noLowercase;
    if (!containsAny(value, u'A', u'Z'))
        return PasswordInputError::noUppercase;
    if (!containsAny(value, u'0', u'9'))
        return PasswordInputError::noDigit;
    return std::nullopt;
}

QString text(NameInputError error) {
    return error == NameInputError::empty ? QStringLiteral("cannot be empty") : QStringLiteral("is too long");
}

QString message(NameInputError error, const QString& fieldName) { return fieldName + QLatin1Char(' ') + text(error); }

std::optional<NameInputError> NameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return NameInputError::empty;
    if (value.size() > maxLength)
        return NameInputError::tooLong;
    return std::nullopt;
}

QString text(ConfirmPasswordInputError) { return QStringLiteral("notEqual"); }

std::optional<QString> message(const ConfirmPasswordError& error, const QString&) {
    if (std::holds_alternative<ConfirmPasswordInputError>(error))
        return QStringLiteral("Confirm Password does not match with the new password");
    return message(std::get<PasswordInputError>(error), QStringLiteral("Confirm Password"));
}

std::optional<ConfirmPasswordError> ConfirmPasswordInput::validator(const QString& value) const {
    if (value != _password)
        return ConfirmPasswordInputError::notEqual;
    if (const auto weakness = passwordRules(value))
        return *weakness;
    return std::nullopt;
}

QString text(LoginEmailValidationError) { return QStringLiteral("Email can't be empty"); }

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

std::optional<SignUpEmailValidationError> SignUpEmail::validator(const QString& value) const {
    static const QRegularExpression addressStart(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (value.isEmpty())
        return SignUpEmailValidationError::empty;
    if (!addressStart.match(value).hasMatch())
        return SignUpEmailValidationError::invalid;
    return std::nullopt;
}

QCoro::Task<std::optional<SignUpEmailValidationError>> SignUpEmail::validateEmailInUse(AuthenticationRepository& repository,
                                                                                      QString email) {
    auto checking = repository.checkEmailExists(std::move(email));
    const bool taken = co_await std::move(checking);
    co_return taken ? std::optional(SignUpEmailValidationError::inUse) : std::nullopt;
}

std::optional<SignUpDisplayNameInputError> SignUpDisplayNameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return SignUpDisplayNameInputError::empty;
    if (value.size() > 50)
        return SignUpDisplayNameInputError::tooLong;
    return std::nullopt;
}

QCoro::Task<std::optional<SignUpDisplayNameInputError>>
SignUpDisplayNameInput::validateDisplayNameInUse(AuthenticationRepository& repository, QString displayName) {
    auto checking = repository.checkUsernameExists(std::move(displayName));
    const bool taken = co_await std::move(checking);
    co_return taken ? std::optional(SignUpDisplayNameInputError::inUse) : std::nullopt;
}

QString text(PasswordConfirmValidationError error) {
    return error == PasswordConfirmValidationError::empty ? QStringLiteral("Password confirm can't be empty")
                                                          : QStringLiteral("Passwords don't match");
}

std::optional<PasswordConfirmValidationError> PasswordConfirmInput::validator(const QString& value) const {
    if (value.isEmpty())
        return PasswordConfirmValidationError::empty;
    if (value != _password)
        return PasswordConfirmValidationError::mismatch;
    return std::nullopt;
}

QString text(VerifyTokenInputError) { return QStringLiteral("Verification Token cannot be empty"); }

} // namespace corvane
