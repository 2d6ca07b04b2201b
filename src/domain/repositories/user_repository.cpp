#include "domain/repositories/user_repository.h"

#include "backend_api/interceptors/service_interceptors.h"
#include "domain/exceptions/user_exceptions.h"
#include "domain/repositories/authentication_repository.h"

namespace corvane {
namespace {

User userFrom(const Response<UserProfileResponse>& response) {
    if (!response.body)
        throw MalformedResponseError("the profile answer has no body");
    return User::fromDto(*response.body);
}

} // namespace

UserRepository::UserRepository(AuthenticationRepository& authenticationRepository, const QString& baseUrl,
                               TransferLimits limits)
    : _client(baseUrl, serviceInterceptors([&authenticationRepository] { return authenticationRepository.getAccessToken(); }),
              limits) {}

UserRepository::~UserRepository() { _client.abandonRequests(); }

UserApi& UserRepository::api() {
    if (!_apiClient)
        _apiClient = UserApi::create(_client);
    return *_apiClient;
}

QCoro::Task<User> UserRepository::getUser() {
    const auto response = co_await api().userProfileGet();
    if (!response.isSuccessful())
        throw FailedToLoadUserException();
    co_return userFrom(response);
}

QCoro::Task<User> UserRepository::updateUser(UpdateUserProfileRequest request) {
    auto call = api().userProfilePut(std::move(request));
    const auto response = co_await std::move(call);
    if (!response.isSuccessful())
        throw FailedToUpdateUserException();
    co_return userFrom(response);
}

} // namespace corvane
