#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "backend_api/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

struct LoginRequest {
    LoginRequestClientId clientId = LoginRequestClientId::corvane;
    QString username;
    QString password;
    bool operator==(const LoginRequest&) const = default;
};

struct RefreshRequest {
    QString refreshToken;
    bool operator==(const RefreshRequest&) const = default;
};

struct LogoutRequest {
    QString refreshToken;
    bool operator==(const LogoutRequest&) const = default;
};

struct ChangePasswordRequest {
    QString currentPassword;
    QString newPassword;
    QString confirmPassword;
    bool operator==(const ChangePasswordRequest&) const = default;
};

struct SignUpRequest {
    SignUpRequestClientId clientId = SignUpRequestClientId::corvane;
    QString email;
    QString username;
    QString firstName;
    QString lastName;
    QString password;
    bool operator==(const SignUpRequest&) const = default;
};

struct UserExistsCheckRequest {
    UserExistsCheckRequestIdentifierType identifierType = UserExistsCheckRequestIdentifierType::email;
    QString identifier;
    bool operator==(const UserExistsCheckRequest&) const = default;
};

struct VerifyEmailRequest {
    QString verificationToken;
    bool operator==(const VerifyEmailRequest&) const = default;
};

struct SuccessfulAccessTokenResponse {
    static constexpr const char* typeName = "SuccessfulAccessTokenResponse";
    std::optional<QString> accessToken;
    std::optional<qint64> expiresIn;
    std::optional<qint64> refreshExpiresIn;
    std::optional<QString> refreshToken;
    std::optional<QString> tokenType;
    std::optional<qint64> notBeforePolicy;
    std::optional<QString> sessionState;
    std::optional<QString> scope;
    bool operator==(const SuccessfulAccessTokenResponse&) const = default;
};

struct SessionInfoResponse {
    static constexpr const char* typeName = "SessionInfoResponse";
    std::optional<QString> id;
    std::optional<SessionInfoResponseClientType> clientType;
    std::optional<QString> browser;
    std::optional<QString> browserVersion;
    std::optional<QString> operatingSystem;
    std::optional<qint64> start;
    std::optional<qint64> lastAccess;
    bool operator==(const SessionInfoResponse&) const = default;
};

Json toJson(const LoginRequest& model);
Json toJson(const RefreshRequest& model);
Json toJson(const LogoutRequest& model);
Json toJson(const ChangePasswordRequest& model);
Json toJson(const SignUpRequest& model);
Json toJson(const UserExistsCheckRequest& model);
Json toJson(const VerifyEmailRequest& model);
Json toJson(const SuccessfulAccessTokenResponse& model);
Json toJson(const SessionInfoResponse& model);

SuccessfulAccessTokenResponse decodeJson(const Json& object, std::type_identity<SuccessfulAccessTokenResponse>);
SessionInfoResponse decodeJson(const Json& object, std::type_identity<SessionInfoResponse>);
// A session from its members, each looked up by key (nothing when absent or null).
SessionInfoResponse decodeSession(const std::function<const Json*(const char*)>& member);
// The list of sessions straight from an answer's bytes, as decodeResult makes it from the generally
// parsed value, but parsed by a faster parser: a list of thousands is read several times faster.
// Nothing when the bytes are not one JSON array that parser takes; the caller then takes the general way.
std::optional<std::vector<SessionInfoResponse>> decodeDirectly(std::string_view body,
                                                               std::type_identity<std::vector<SessionInfoResponse>>);

} // namespace corvane
