#include "domain/repositories/user_repository.h"

#include "backend_api/interceptors/auth_interceptor.h"
#include "backend_api/interceptors/headers_interceptor.h"
#include "domain/exceptions/user_exceptions.h"
#include "domain/repositories/authentication_repository.h"

namespace corvane {
namespace {

std::vector<std::unique_ptr<RequestInterceptor>> interceptors(const AuthenticationRepository& repository) {
    std::vector<std::unique_ptr<RequestInterceptor>> list;
    list.push_back(std::make_unique<HeadersInterceptor>());
    list.push_back(std::make_unique<AuthInterceptor>([&repository] { return repository.getAccessToken(); }));
    return list;
}

User userFrom(const Response<UserProfileResponse>& response) {
    if (!response.body)
        throw MalformedResponseError("the profile answer has no body");
    return User::fromDto(*response.body);
}

} // namespace

UserRepository::UserRepository(const AuthenticationRepository& authenticationRepository, const QString& baseUrl)
    : _client(baseUrl, interceptors(authenticationRepository)) {}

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
