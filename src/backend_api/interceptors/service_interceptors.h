#pragma once

#include "backend_api/interceptors/auth_interceptor.h"
#include "backend_api/interceptors/headers_interceptor.h"

#include <memory>
#include <vector>

namespace corvane {

// Both services' interceptors, in their order: headers are logged before the token is added.
inline std::vector<std::unique_ptr<RequestInterceptor>> serviceInterceptors(AuthInterceptor::AccessTokenGetter getAccessToken) {
    std::vector<std::unique_ptr<RequestInterceptor>> list;
    list.push_back(std::make_unique<HeadersInterceptor>());
    list.push_back(std::make_unique<AuthInterceptor>(std::move(getAccessToken)));
    return list;
}

} // namespace corvane
