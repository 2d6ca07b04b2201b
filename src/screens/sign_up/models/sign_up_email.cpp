#include "screens/sign_up/models/sign_up_email.h"

#include "domain/repositories/authentication_repository.h"

#include <QRegularExpression>

namespace corvane {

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

} // namespace corvane
