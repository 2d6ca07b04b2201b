/*
 * Sends the profile operations through the client: a GET without a body and a PUT with the changes
 * as JSON.
 */
#include "backend_api/generated/user_api.h"

namespace corvane {

QCoro::Task<Response<UserProfileResponse>> UserApi::userProfileGet() {
    return _client->send<UserProfileResponse>("GET", QStringLiteral("/user/profile"));
}

QCoro::Task<Response<UserProfileResponse>> UserApi::userProfilePut(UpdateUserProfileRequest body) {
    return _client->send<UserProfileResponse>("PUT", QStringLiteral("/user/profile"), toJson(body));
}

} // namespace corvane
