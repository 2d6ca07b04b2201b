#pragma once

#include "backend_api/generated/auth_api.h"
#include "backend_api/service_client.h"
#include "platform/logging.h"
#include "platform/secure_storage.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace corvane {

// The only gateway to the authentication service and the only owner of the stored tokens.
class AuthenticationRepository {
public:
    static inline const QString accessTokenKey = QStringLiteral("accessToken");
    static inline const QString refreshTokenKey = QStringLiteral("refreshToken");

    explicit AuthenticationRepository(const QString& baseUrl, SecureStorage storage = SecureStorage(QStringLiteral("corvane")),
                                      TransferLimits limits = {});
    ~AuthenticationRepository();
    AuthenticationRepository(const AuthenticationRepository&) = delete;
    AuthenticationRepository& operator=(const AuthenticationRepository&) = delete;

    QCoro::Task<std::optional<QString>> getAccessToken() const;
    QCoro::Task<std::optional<QString>> getRefreshToken() const;
    QCoro::Task<QString> getRefreshTokenOrThrow() const;

    QCoro::Task<> logIn(LoginRequestClientId clientId, QString username, QString password, QStringList acceptedRoles);
    QCoro::Task<> refresh(QStringList acceptedRoles);
    QCoro::Task<> logOut();

    QCoro::Task<> signUp(SignUpRequestClientId clientId, QString email, QString username, QString firstName,
                         QString lastName, QString password);
    QCoro::Task<> verifyEmail(QString verificationToken);
    QCoro::Task<bool> checkEmailExists(QString email);
    QCoro::Task<bool> checkUsernameExists(QString username);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmPassword);
    QCoro::Task<std::vector<SessionInfoResponse>> getSessionList();
    QCoro::Task<> deleteSession(QString sessionId);
    QCoro::Task<std::optional<QString>> getSessionId() const;

    // Tells reachability whether the service answers, as "authentication".
    void reportReachability(ServiceReachability& reachability) {
        _client.reportReachability(reachability, QStringLiteral("authentication"));
    }

private:
    struct TokenPair {
        QString accessToken;
        QString refreshToken;
    };

    AuthApi& api();
    template <typename Rejected, typename Failed>
    void requireTokenAnswer(int statusCode) const;
    template <typename Failure>
    QCoro::Task<bool> checkIdentifierExists(UserExistsCheckRequestIdentifierType type, QString identifier);
    QCoro::Task<> logInUnchecked(LoginRequestClientId clientId, QString username, QString password, QStringList acceptedRoles);
    QCoro::Task<> logOutUnchecked();
    static QCoro::Task<std::optional<SecureStorageException>> removeTokensFrom(SecureStorage storage);
    QCoro::Task<> revoke(QString refreshToken);
    QCoro::Task<> storeTokens(TokenPair tokens);
    QCoro::Task<> keepTokens(TokenPair tokens);
    QCoro::Task<> endUnkeptSession(QString refreshToken);
    QCoro::Task<> signOutInBackground(QString refusedSessionToken);
    TokenPair _extractTokenFromResponse(const Response<SuccessfulAccessTokenResponse>& response) const;
    void logTransportFailure(const std::exception& failure, const char* operation) const;

    SecureStorage _storage;
    // False once the repository is going, for what runs on its own.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ServiceClient _client;
    std::optional<AuthApi> _apiClient;
    Logger _log{"AuthenticationStatus"};
};

} // namespace corvane
