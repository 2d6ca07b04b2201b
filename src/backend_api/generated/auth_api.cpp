/*
 * Maps each operation of the authentication service to one call of the ServiceClient: an HTTP
 * method, a path and, where there is a body, its model turned to JSON. The functions are not
 * coroutines themselves but hand on the task that send returns, so toJson(body) runs during the
 * call, not when the task is awaited.
 */
#include "backend_api/generated/auth_api.h"

namespace corvane {

QCoro::Task<Response<SuccessfulAccessTokenResponse>> AuthApi::authLoginPost(LoginRequest body) {
    return _client->send<SuccessfulAccessTokenResponse>("POST", QStringLiteral("/auth/login"), toJson(body));
}

QCoro::Task<Response<SuccessfulAccessTokenResponse>> AuthApi::authRefreshPost(RefreshRequest body) {
    return _client->send<SuccessfulAccessTokenResponse>("POST", QStringLiteral("/auth/refresh"), toJson(body));
}

// The refresh token travels in the body, although the method is DELETE.
QCoro::Task<Response<Json>> AuthApi::authLogoutDelete(LogoutRequest body) {
    return _client->send<Json>("DELETE", QStringLiteral("/auth/logout"), toJson(body));
}

QCoro::Task<Response<Json>> AuthApi::authChangePasswordPost(ChangePasswordRequest body) {
    return _client->send<Json>("POST", QStringLiteral("/auth/change-password"), toJson(body));
}

// decodeResult skips null elements of such an array, so the list can be shorter than the one sent.
QCoro::Task<Response<std::vector<SessionInfoResponse>>> AuthApi::authSessionsGet() {
    return _client->send<std::vector<SessionInfoResponse>>("GET", QStringLiteral("/auth/sessions"));
}

QCoro::Task<Response<Json>> AuthApi::authSessionsSessionIdDelete(QString sessionId) {
    // The id is one path segment, whatever characters it holds.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
    // An id a/b becomes a%2Fb; unescaped, its slash would begin another segment and address
    // another path.
    return _client->send<Json>("DELETE", QStringLiteral("/auth/sessions/") + segment);
}

QCoro::Task<Response<Json>> AuthApi::registrationSignUpPost(SignUpRequest body) {
    return _client->send<Json>("POST", QStringLiteral("/registration/sign-up"), toJson(body));
}

// For bool, decodeResult takes a JSON boolean and nothing else: 1 or the text "true" throws
// MalformedResponseError.
QCoro::Task<Response<bool>> AuthApi::registrationCheckUserIdentifierExistsPost(UserExistsCheckRequest body) {
    return _client->send<bool>("POST", QStringLiteral("/registration/check-user-identifier-exists"), toJson(body));
}

QCoro::Task<Response<bool>> AuthApi::registrationVerifyEmailPost(VerifyEmailRequest body) {
    return _client->send<bool>("POST", QStringLiteral("/registration/verify-email"), toJson(body));
}

} // namespace corvane
