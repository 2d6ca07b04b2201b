#pragma once

#include "backend_api/request_interceptor.h"
#include "platform/logging.h"

#include <QString>
#include <functional>
#include <optional>

namespace corvane {

// Adds "authorization: Bearer <access token>" to every request outside the public paths.
class AuthInterceptor : public RequestInterceptor {
public:
    using AccessTokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit AuthInterceptor(AccessTokenGetter getAccessToken) : _getAccessToken(std::move(getAccessToken)) {}

    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;

private:
    AccessTokenGetter _getAccessToken;
    Logger _log{"AuthInterceptor"};
};

} // namespace corvane
