#pragma once

#include "backend_api/json.h"

#include <QString>
#include <optional>

namespace corvane {

enum class LoginRequestClientId { generatedUnknown, quillet, corvane, tamsel };
enum class SignUpRequestClientId { generatedUnknown, quillet, corvane, tamsel };
// The order is shown to users: the session card names the client by position.
enum class SessionInfoResponseClientType { generatedUnknown, quillet, corvane, tamsel, error };
enum class UserExistsCheckRequestIdentifierType { generatedUnknown, email, username };

// Wire values; generatedUnknown has none and is written as JSON null.
Json toJson(LoginRequestClientId value);
Json toJson(SignUpRequestClientId value);
Json toJson(SessionInfoResponseClientType value);
Json toJson(UserExistsCheckRequestIdentifierType value);

// The member whose wire value is exactly the text, or nothing.
std::optional<SessionInfoResponseClientType> sessionClientTypeFromWire(const QString& wire);

// "EnumerationName.member"
QString toString(LoginRequestClientId value);
QString toString(SignUpRequestClientId value);
QString toString(SessionInfoResponseClientType value);
QString toString(UserExistsCheckRequestIdentifierType value);

} // namespace corvane
