#include "domain/repositories/authentication_repository.h"

#include "backend_api/client_exception.h"
#include "backend_api/interceptors/service_interceptors.h"
#include "domain/exceptions/authentication_exceptions.h"
#include "domain/repositories/status_ladder.h"
#include "platform/stack_trace.h"
#include "domain/repositories/token_reader.h"

#include <algorithm>

namespace corvane {
namespace {

const QString emptyToken = QStringLiteral("EMPTY_TOKEN");

// A roles claim that is missing or not a list is an error, not a refusal; each role counts as its text.
bool hasAcceptedRole(const nlohmann::ordered_json& claims, const QStringList& acceptedRoles) {
    const auto realmAccess = claims.find("realm_access");
    if (realmAccess == claims.end() || !realmAccess->is_object() || !realmAccess->contains("roles"))
        throw TokenFormatException(QStringLiteral("Invalid token: no \"realm_access\".\"roles\" claim"));
    const auto& roles = realmAccess->at("roles");
    if (!roles.is_array())
        throw TokenFormatException(QStringLiteral("Invalid token: \"realm_access\".\"roles\" is not a list"));
    return std::any_of(roles.begin(), roles.end(),
                       [&](const auto& role) { return acceptedRoles.contains(claimsToString(role)); });
}

// Only text can be among the accepted roles: a "role" that is missing or anything else never is.
bool hasAcceptedSingleRole(const nlohmann::ordered_json& claims, const QStringList& acceptedRoles) {
    const auto role = claims.find("role");
    return role != claims.end() && role->is_string() && acceptedRoles.contains(claimsToString(*role));
}

} // namespace

AuthenticationRepository::AuthenticationRepository(const QString& baseUrl, SecureStorage storage, TransferLimits limits)
    : _storage(std::move(storage)), _pending(_storage),
      _client(baseUrl, serviceInterceptors([this] { return getAccessToken(); }), limits) {}

void AuthenticationRepository::reportReachability(ServiceReachability& reachability) {
    const QString service = QStringLiteral("authentication");
    _client.reportReachability(reachability, service);
    QObject::connect(&reachability, &ServiceReachability::answeredAgain, &_connections, [this, service](const QString& answered) {
        if (answered == service)
            sendPendingRevocations();
    });
}

// Operations still waiting end with their failure while everything they touch is here.
AuthenticationRepository::~AuthenticationRepository() {
    *_alive = false;
    _client.abandonRequests();
}

// Sign-in and refresh answer alike: 401 is a rejection, anything but 200 a failure.
template <typename Rejected, typename Failed>
void AuthenticationRepository::requireTokenAnswer(int statusCode) const {
    failIf<Rejected>(statusCode == 401, LogLine{_log, QStringLiteral("Unauthorized - invalid credentials")});
    failIf<Failed>(statusCode != 200, LogLine{_log, QStringLiteral("Failed to log in")});
}

AuthApi& AuthenticationRepository::api() {
    if (!_apiClient)
        _apiClient = AuthApi::create(_client);
    return *_apiClient;
}

QCoro::Task<std::optional<QString>> AuthenticationRepository::getAccessToken() {
    const StoredTokens tokens = co_await storedTokens();
    co_return tokens.accessToken;
}

QCoro::Task<std::optional<QString>> AuthenticationRepository::getRefreshToken() {
    const StoredTokens tokens = co_await storedTokens();
    co_return tokens.refreshToken;
}

QCoro::Task<AuthenticationRepository::StoredTokens> AuthenticationRepository::storedTokens() {
    // A copy: what is returned is moved from.
    if (_known)
        co_return StoredTokens(*_known);
    const std::shared_ptr<const bool> alive = _alive;
    const SecureStorage storage = _storage;
    const quint64 writesBefore = _tokenWrites;
    auto loading = _pending.load();
    co_await std::move(loading);
    if (*alive && !_pending.tokens().isEmpty())
        sendPendingRevocations();
    StoredTokens read;
    auto readingAccess = storage.read(accessTokenKey);
    read.accessToken = co_await std::move(readingAccess);
    auto readingRefresh = storage.read(refreshTokenKey);
    read.refreshToken = co_await std::move(readingRefresh);
    if (*alive && _tokenWrites == writesBefore)
        _known = read;
    co_return read;
}

void AuthenticationRepository::rereadTokens() {
    _known.reset();
    ++_tokenWrites;
}

void AuthenticationRepository::forgetTokens() {
    _known = StoredTokens{};
    ++_tokenWrites;
}

QCoro::Task<> AuthenticationRepository::sendPendingRevocations() {
    if (std::exchange(_sendingPending, true))
        co_return;
    const std::shared_ptr<const bool> alive = _alive;
    auto loading = _pending.load();
    co_await std::move(loading);
    for (const QString& token : _pending.tokens()) {
        if (!*alive)
            co_return;
        try {
            auto call = api().authLogoutDelete({token});
            const auto response = co_await std::move(call);
            if (!*alive)
                co_return;
            _log.info(QStringLiteral("A sign-out kept for later reached the service: %1").arg(response.statusCode));
            _pending.remove(token);
        } catch (const std::exception& failure) {
            if (*alive)
                _log.info(QStringLiteral("A sign-out kept for later could not be sent yet: ") + QString::fromUtf8(failure.what()));
            break;
        }
    }
    if (*alive)
        _sendingPending = false;
}

QCoro::Task<QString> AuthenticationRepository::getRefreshTokenOrThrow() {
    const std::optional<QString> token = co_await getRefreshToken();
    if (!token)
        throw Exception(QStringLiteral("No refresh token found"));
    co_return *token;
}

QCoro::Task<> AuthenticationRepository::logIn(LoginRequestClientId clientId, QString username, QString password,
                                              QStringList acceptedRoles) {
    try {
        auto loggingIn = logInUnchecked(clientId, std::move(username), std::move(password), std::move(acceptedRoles));
        co_await std::move(loggingIn);
    } catch (const ClientException& failure) {
        logTransportFailure(failure);
        throw;
    }
}

QCoro::Task<> AuthenticationRepository::logInUnchecked(LoginRequestClientId clientId, QString username,
                                                       QString password, QStringList acceptedRoles) {
    _log.info(QStringLiteral("Logging in"));
    auto call = api().authLoginPost({clientId, std::move(username), std::move(password)});
    const auto response = co_await std::move(call);
    _log.info(QStringLiteral("response: ") + toString(response));
    requireTokenAnswer<LogInInvalidCredentialsException, LogInFailedException>(response.statusCode);
    TokenPair tokens = _extractTokenFromResponse(response);
    const auto claims = decodeClaims(tokens.accessToken);
    _log.info(QStringLiteral("Access token: ") + claimsToString(claims));
    if (!hasAcceptedRole(claims, acceptedRoles)) {
        _log.info(QStringLiteral("Unauthorized - invalid role"));
        signOutInBackground(std::move(tokens.refreshToken));
        throw LogInUnauthorizedException();
    }
    auto storing = keepTokens(std::move(tokens));
    co_await std::move(storing);
    _log.info(QStringLiteral("Logged in"));
}

QCoro::Task<> AuthenticationRepository::refresh(QStringList acceptedRoles) {
    const QString refreshToken = co_await getRefreshTokenOrThrow();
    auto call = api().authRefreshPost({refreshToken});
    const auto response = co_await std::move(call);
    requireTokenAnswer<RefreshInvalidRefreshTokenException, RefreshFailedException>(response.statusCode);
    TokenPair tokens = _extractTokenFromResponse(response);
    const auto claims = decodeClaims(tokens.accessToken);
    _log.info(QStringLiteral("New access token: ") + claimsToString(claims));
    if (!hasAcceptedSingleRole(claims, acceptedRoles))
        throw RefreshUnauthorizedException();
    auto storing = keepTokens(std::move(tokens));
    co_await std::move(storing);
    _log.info(QStringLiteral("Logged in"));
}

QCoro::Task<> AuthenticationRepository::logOut() {
    try {
        co_await logOutUnchecked();
    } catch (const ClientException& failure) {
        logTransportFailure(failure);
        throw;
    }
}

// A sign-out may run on its own (after a refused sign-in) and outlive the repository: past each wait
// it goes on only while the repository lives, and reaches the keychain through a storage of its own.
QCoro::Task<> AuthenticationRepository::logOutUnchecked() {
    const std::shared_ptr<const bool> alive = _alive;
    const SecureStorage storage = _storage;
    auto reading = getRefreshToken();
    const std::optional<QString> refreshToken = co_await std::move(reading);
    if (!*alive)
        co_return;
    if (!refreshToken) {
        _log.info(QStringLiteral("No refresh token found, deleting access token"));
        forgetTokens();
        auto removing = storage.remove(accessTokenKey);
        co_await std::move(removing);
        co_return;
    }
    // The tokens go before the revocation is sent, so that one which fails in transit cannot leave
    // this machine signed in for whoever uses it next. One the keyring would not delete still ends
    // at the service; its failure is reported after the revocation.
    forgetTokens();
    auto removing = removeTokensFrom(storage);
    const std::optional<SecureStorageException> deletionFailure = co_await std::move(removing);
    if (!*alive)
        co_return;
    if (!deletionFailure) {
        auto revoking = revoke(*refreshToken);
        co_await std::move(revoking);
        co_return;
    }
    try {
        auto revoking = revoke(*refreshToken);
        co_await std::move(revoking);
    } catch (const std::exception& failure) {
        logTransportFailure(failure);
    }
    throw *deletionFailure;
}

// Tries both entries whatever becomes of the first; answers the first failure.
QCoro::Task<std::optional<SecureStorageException>> AuthenticationRepository::removeTokensFrom(SecureStorage storage) {
    std::optional<SecureStorageException> firstFailure;
    for (const QString& key : {accessTokenKey, refreshTokenKey}) {
        try {
            auto removing = storage.remove(key);
            co_await std::move(removing);
        } catch (const SecureStorageException& failure) {
            if (!firstFailure)
                firstFailure = failure;
        }
    }
    co_return firstFailure;
}

QCoro::Task<> AuthenticationRepository::revoke(QString refreshToken) {
    auto call = sendRevocation(std::move(refreshToken));
    const auto response = co_await std::move(call);
    if (response.statusCode == 401)
        _log.warning(QStringLiteral("Invalid refresh token"));
    else if (response.statusCode == 403)
        _log.warning(QStringLiteral("Missing refresh token"));
    else
        _log.warning(QStringLiteral("Unexpected status code: %1").arg(response.statusCode));
}

QCoro::Task<Response<Json>> AuthenticationRepository::sendRevocation(QString refreshToken) {
    const std::shared_ptr<const bool> alive = _alive;
    try {
        auto call = api().authLogoutDelete({refreshToken});
        co_return co_await std::move(call);
    } catch (const ClientException&) {
        if (*alive)
            _pending.add(refreshToken);
        throw;
    }
}

// Besides what was stored before, the session the refused answer opened ends too: its tokens are
// never stored, so no later sign-out could reach it.
QCoro::Task<> AuthenticationRepository::signOutInBackground(QString refusedSessionToken) {
    const std::shared_ptr<const bool> alive = _alive;
    try {
        co_await logOut();
    } catch (const std::exception& failure) {
        if (*alive)
            _log.warning(QStringLiteral("Sign-out after a refused sign-in failed: ") + QString::fromUtf8(failure.what()));
    }
    if (!*alive)
        co_return;
    try {
        auto revoking = revoke(std::move(refusedSessionToken));
        co_await std::move(revoking);
    } catch (const std::exception& failure) {
        _log.warning(QStringLiteral("Ending the refused sign-in's session failed: ") + QString::fromUtf8(failure.what()));
    }
}

// Until both are written, what the keychain holds is not known: it is read again when next asked.
QCoro::Task<> AuthenticationRepository::storeTokens(TokenPair tokens) {
    rereadTokens();
    auto writingAccess = _storage.write(accessTokenKey, tokens.accessToken);
    co_await std::move(writingAccess);
    auto writingRefresh = _storage.write(refreshTokenKey, tokens.refreshToken);
    co_await std::move(writingRefresh);
    _known = StoredTokens{tokens.accessToken, tokens.refreshToken};
    ++_tokenWrites;
}

// Tokens the keychain would not keep leave their session open at the service, where no later sign-out
// could reach it: the session ends at once, and whatever of the pair was stored goes.
QCoro::Task<> AuthenticationRepository::keepTokens(TokenPair tokens) {
    try {
        auto storing = storeTokens(tokens);
        co_await std::move(storing);
    } catch (const SecureStorageException& failure) {
        _log.warning(QStringLiteral("The tokens could not be kept: ") + failure.message());
        endUnkeptSession(std::move(tokens.refreshToken));
        throw;
    }
}

// Runs on its own, so it may outlive the repository: past each wait it touches the repository only
// while that lives, and the keychain through a storage of its own.
QCoro::Task<> AuthenticationRepository::endUnkeptSession(QString refreshToken) {
    const std::shared_ptr<const bool> alive = _alive;
    const SecureStorage storage = _storage;
    try {
        auto revoking = revoke(std::move(refreshToken));
        co_await std::move(revoking);
    } catch (const std::exception& failure) {
        if (*alive)
            _log.warning(QStringLiteral("Ending the session whose tokens could not be kept failed: ") +
                         QString::fromUtf8(failure.what()));
    }
    if (!*alive)
        co_return;
    forgetTokens();
    auto removing = removeTokensFrom(storage);
    const std::optional<SecureStorageException> failure = co_await std::move(removing);
    if (failure && *alive)
        _log.warning(QStringLiteral("Removing what was kept of those tokens failed: ") + failure->message());
}

AuthenticationRepository::TokenPair
AuthenticationRepository::_extractTokenFromResponse(const Response<SuccessfulAccessTokenResponse>& response) const {
    const SuccessfulAccessTokenResponse& body = response.bodyOrThrow();
    TokenPair tokens{body.accessToken.value_or(emptyToken), body.refreshToken.value_or(emptyToken)};
    if (tokens.accessToken == emptyToken || tokens.refreshToken == emptyToken) {
        _log.info(QStringLiteral("Failed to log in"));
        throw LogInFailedException();
    }
    return tokens;
}

void AuthenticationRepository::logTransportFailure(const std::exception& failure) const {
    _log.info(QStringLiteral("ClientException caught: ") + QString::fromUtf8(failure.what()));
    const QString traceLabel = QStringLiteral("Stacktrace: ");
    _log.info(traceLabel + currentStackTrace(Logger::maxMessageLength - traceLabel.size()));
}

QCoro::Task<> AuthenticationRepository::signUp(SignUpRequestClientId clientId, QString email, QString username,
                                               QString firstName, QString lastName, QString password) {
    auto call = api().registrationSignUpPost({clientId, std::move(email), std::move(username),
                                              std::move(firstName), std::move(lastName), std::move(password)});
    const auto response = co_await std::move(call);
    if (response.statusCode == 201)
        co_return;
    if (response.statusCode == 409) {
        const QString error = response.error.value_or(QString());
        _log.info(QStringLiteral("response error: ") + error);
        if (error == u"Email and username already exists")
            throw SignUpUserAlreadyExistsException(true, true);
        if (error == u"Username already exists")
            throw SignUpUserAlreadyExistsException(false, true);
        if (error == u"Email already exists")
            throw SignUpUserAlreadyExistsException(true, false);
        throw SignUpFailedException();
    }
    _log.info(QStringLiteral("Failed to sign up"));
    _log.info(QStringLiteral("response.statusCode: %1").arg(response.statusCode));
    _log.info(QStringLiteral("response: ") + toString(response));
    throw SignUpFailedException();
}

QCoro::Task<> AuthenticationRepository::verifyEmail(QString verificationToken) {
    auto call = api().registrationVerifyEmailPost({std::move(verificationToken)});
    const auto response = co_await std::move(call);
    failIf<VerifyEmailFailedException>(response.statusCode != 200, std::nullopt);
}

QCoro::Task<bool> AuthenticationRepository::checkEmailExists(QString email) {
    return checkIdentifierExists<CheckEmailExistsException>(UserExistsCheckRequestIdentifierType::email, std::move(email));
}

QCoro::Task<bool> AuthenticationRepository::checkUsernameExists(QString username) {
    return checkIdentifierExists<CheckUsernameExistsException>(UserExistsCheckRequestIdentifierType::username,
                                                               std::move(username));
}

template <typename Failure>
QCoro::Task<bool> AuthenticationRepository::checkIdentifierExists(UserExistsCheckRequestIdentifierType type,
                                                                  QString identifier) {
    auto call = api().registrationCheckUserIdentifierExistsPost({type, std::move(identifier)});
    const auto response = co_await std::move(call);
    _log.info(QStringLiteral("response: ") + toString(response));
    failIf<Failure>(response.statusCode != 200, std::nullopt);
    if (!response.body)
        throw MalformedResponseError("the availability answer has no body");
    co_return *response.body;
}

QCoro::Task<> AuthenticationRepository::changePassword(QString currentPassword, QString newPassword,
                                                       QString confirmPassword) {
    auto call = api().authChangePasswordPost({std::move(currentPassword), std::move(newPassword), std::move(confirmPassword)});
    const auto response = co_await std::move(call);
    failIf<ChangePasswordException>(response.statusCode != 201, std::nullopt, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to change password")));
}

QCoro::Task<std::vector<SessionInfoResponse>> AuthenticationRepository::getSessionList() {
    auto response = co_await api().authSessionsGet();
    failIf<GetSessionListException>(response.statusCode != 200, std::nullopt);
    co_return std::move(response.body).value_or(std::vector<SessionInfoResponse>{});
}

QCoro::Task<> AuthenticationRepository::deleteSession(QString sessionId) {
    auto call = api().authSessionsSessionIdDelete(std::move(sessionId));
    const auto response = co_await std::move(call);
    failIf<SessionAlreadyEndedException>(response.statusCode == 404, std::nullopt);
    failIf<DeleteSessionException>(response.statusCode != 200, std::nullopt);
}

QCoro::Task<std::optional<QString>> AuthenticationRepository::getSessionId() {
    const std::optional<QString> refreshToken = co_await getRefreshToken();
    _log.info(QStringLiteral("auth repo refreshToken: ") + (refreshToken ? QStringLiteral("present") : QStringLiteral("null")));
    if (!refreshToken)
        throw Exception(QStringLiteral("No refresh token found"));
    const auto claims = decodeClaims(*refreshToken);
    const auto sid = claims.find("sid");
    if (sid == claims.end() || sid->is_null())
        co_return std::nullopt;
    co_return std::optional<QString>(claimsToString(*sid));
}

} // namespace corvane
