/*
 * Offers reading and updating the profile as awaitable calls, both answered with a
 * UserProfileResponse.
 */
#pragma once

#include "backend_api/generated/user_api_models.h"
#include "backend_api/service_client.h"

namespace corvane {

// The user service: the signed-in user's profile.
class UserApi {
public:
    static UserApi create(ServiceClient& client) { return UserApi(client); }

    QCoro::Task<Response<UserProfileResponse>> userProfileGet();
    QCoro::Task<Response<UserProfileResponse>> userProfilePut(UpdateUserProfileRequest body);

private:
    explicit UserApi(ServiceClient& client) : _client(&client) {}
    // Not owned; it must outlive this object and its copies.
    ServiceClient* _client;
};

} // namespace corvane
