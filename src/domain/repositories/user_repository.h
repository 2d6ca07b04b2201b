#pragma once

#include "backend_api/generated/user_api.h"
#include "backend_api/service_client.h"
#include "domain/models/user.h"

#include <optional>

namespace corvane {

class AuthenticationRepository;

// Reads and updates the signed-in user's profile; every request carries the access token stored
// at the moment it is sent.
class UserRepository {
public:
    UserRepository(AuthenticationRepository& authenticationRepository, const QString& baseUrl,
                   TransferLimits limits = {});
    ~UserRepository();
    UserRepository(const UserRepository&) = delete;
    UserRepository& operator=(const UserRepository&) = delete;

    QCoro::Task<User> getUser();
    QCoro::Task<User> updateUser(UpdateUserProfileRequest request);

    // Tells reachability whether the service answers, as "user".
    void reportReachability(ServiceReachability& reachability) { _client.reportReachability(reachability, QStringLiteral("user")); }


private:
    UserApi& api();

    ServiceClient _client;
    std::optional<UserApi> _apiClient;
};

} // namespace corvane
