#include "domain/exceptions/authentication_exceptions.h"

namespace corvane {
namespace {

// Whole sentences, so that each can be translated where it is shown.
QString alreadyExistsMessage(bool emailExists, bool usernameExists) {
    if (emailExists && usernameExists)
        return QStringLiteral(QT_TRANSLATE_NOOP("Message", "Email and Username already exists"));
    return emailExists ? QStringLiteral(QT_TRANSLATE_NOOP("Message", "Email already exists"))
                       : QStringLiteral(QT_TRANSLATE_NOOP("Message", "Username already exists"));
}

} // namespace

SignUpUserAlreadyExistsException::SignUpUserAlreadyExistsException(bool emailExists, bool usernameExists)
    : SignUpException(alreadyExistsMessage(emailExists, usernameExists)), _emailExists(emailExists),
      _usernameExists(usernameExists) {}

} // namespace corvane
