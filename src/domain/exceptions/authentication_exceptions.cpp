#include "domain/exceptions/authentication_exceptions.h"

namespace corvane {
namespace {

QString alreadyExistsMessage(bool emailExists, bool usernameExists) {
    const QString subject = emailExists && usernameExists ? QStringLiteral("Email and Username")
                            : emailExists                 ? QStringLiteral("Email")
                                                          : QStringLiteral("Username");
    return subject + QStringLiteral(" already exists");
}

} // namespace

SignUpUserAlreadyExistsException::SignUpUserAlreadyExistsException(bool emailExists, bool usernameExists)
    : SignUpException(alreadyExistsMessage(emailExists, usernameExists)), _emailExists(emailExists),
      _usernameExists(usernameExists) {}

} // namespace corvane
