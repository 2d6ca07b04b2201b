#pragma once

#include "backend_api/generated/auth_api.h"
#include "backend_api/service_client.h"
#include "domain/repositories/pending_revocations.h"
#include "platform/logging.h"
#include "platform/desktop/secure_storage.h"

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

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<QString> getRefreshTokenOrThrow();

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
    QCoro::Task<std::optional<QString>> getSessionId();

    // Tells reachability whether the service answers, as "authentication"; once it answers again, the
    // sign-outs it could not hear are sent.
    void reportReachability(ServiceReachability& reachability);
    // The tokens are read from the keychain once, then kept with each write; this reads them again at
    // the next use, for when another program changed the keychain.
    void rereadTokens();
    // Sends each sign-out kept for later; one that gets any answer is done with.
    QCoro::Task<> sendPendingRevocations();

private:
    struct TokenPair {
        QString accessToken;
        QString refreshToken;
    };
    struct StoredTokens {
        std::optional<QString> accessToken;
        std::optional<QString> refreshToken;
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
    // The sign-out request alone: a failure to send it keeps the token for later, and is passed on.
    QCoro::Task<Response<Json>> sendRevocation(QString refreshToken);
    // The tokens, from the keychain the first time and from memory after; a start with sign-outs kept
    // for later sends them before anything else.
    QCoro::Task<StoredTokens> storedTokens();
    void forgetTokens();
    QCoro::Task<> storeTokens(TokenPair tokens);
    QCoro::Task<> keepTokens(TokenPair tokens);
    QCoro::Task<> endUnkeptSession(QString refreshToken);
    QCoro::Task<> signOutInBackground(QString refusedSessionToken);
    TokenPair _extractTokenFromResponse(const Response<SuccessfulAccessTokenResponse>& response) const;
    void logTransportFailure(const std::exception& failure) const;

    SecureStorage _storage;
    PendingRevocations _pending;
    bool _sendingPending = false;
    // What the keychain holds, once read or written; written counts the writes, so that a read which
    // began before one does not overwrite what it wrote.
    std::optional<StoredTokens> _known;
    quint64 _tokenWrites = 0;
    QObject _connections;
    // False once the repository is going, for what runs on its own.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ServiceClient _client;
    std::optional<AuthApi> _apiClient;
    Logger _log{"AuthenticationStatus"};
};

} // namespace corvane
