/*
 * Offers the authentication service's calls as typed methods over a ServiceClient that the caller
 * supplies through create. Request models are taken by value and the answer comes as an awaitable
 * task of a typed Response.
 */
#pragma once

#include "backend_api/generated/auth_api_models.h"
#include "backend_api/service_client.h"

#include <vector>

namespace corvane {

// The authentication service's operations; each answers with the response whatever its status.
class AuthApi {
public:
    static AuthApi create(ServiceClient& client) { return AuthApi(client); }

    QCoro::Task<Response<SuccessfulAccessTokenResponse>> authLoginPost(LoginRequest body);
    QCoro::Task<Response<SuccessfulAccessTokenResponse>> authRefreshPost(RefreshRequest body);
    QCoro::Task<Response<Json>> authLogoutDelete(LogoutRequest body);
    QCoro::Task<Response<Json>> authChangePasswordPost(ChangePasswordRequest body);
    QCoro::Task<Response<std::vector<SessionInfoResponse>>> authSessionsGet();
    QCoro::Task<Response<Json>> authSessionsSessionIdDelete(QString sessionId);
    QCoro::Task<Response<Json>> registrationSignUpPost(SignUpRequest body);
    QCoro::Task<Response<bool>> registrationCheckUserIdentifierExistsPost(UserExistsCheckRequest body);
    QCoro::Task<Response<bool>> registrationVerifyEmailPost(VerifyEmailRequest body);

private:
    explicit AuthApi(ServiceClient& client) : _client(&client) {}
    // Not owned: the client must outlive this object and its copies, which share it. A pointer,
    // unlike a reference, keeps the class assignable.
    ServiceClient* _client;
};

} // namespace corvane
