#pragma once

#include "platform/exception.h"

namespace corvane {

class AuthenticationException : public Exception {
protected:
    using Exception::Exception;
};

class LogInException : public AuthenticationException {
protected:
    using AuthenticationException::AuthenticationException;
};

class LogInFailedException : public LogInException {
public:
    LogInFailedException() : LogInException(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to log in"))) {}
};

class LogInInvalidCredentialsException : public LogInException {
public:
    LogInInvalidCredentialsException() : LogInException(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Invalid credentials"))) {}
};

class LogInUnauthorizedException : public LogInException {
public:
    LogInUnauthorizedException() : LogInException(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Not authorized"))) {}
};

class RefreshException : public AuthenticationException {};
class RefreshFailedException : public RefreshException {};
class RefreshInvalidRefreshTokenException : public RefreshException {};
class RefreshUnauthorizedException : public RefreshException {};

class SignUpException : public AuthenticationException {
protected:
    using AuthenticationException::AuthenticationException;
};

class SignUpFailedException : public SignUpException {
public:
    SignUpFailedException() : SignUpException(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to sign up"))) {}
};

class SignUpUserAlreadyExistsException : public SignUpException {
public:
    SignUpUserAlreadyExistsException(bool emailExists, bool usernameExists);
    bool emailExists() const { return _emailExists; }
    bool usernameExists() const { return _usernameExists; }

private:
    bool _emailExists;
    bool _usernameExists;
};

class VerifyEmailFailedException : public AuthenticationException {};
class CheckEmailExistsException : public AuthenticationException {};
class CheckUsernameExistsException : public AuthenticationException {};

class ChangePasswordException : public AuthenticationException {
public:
    explicit ChangePasswordException(QString message) : AuthenticationException(std::move(message)) {}
};

class GetSessionListException : public AuthenticationException {};
class DeleteSessionException : public AuthenticationException {};
// The service knows no such session (404): it has ended already.
class SessionAlreadyEndedException : public DeleteSessionException {};

} // namespace corvane
