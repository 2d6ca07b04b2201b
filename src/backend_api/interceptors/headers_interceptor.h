#pragma once

#include "backend_api/request_interceptor.h"
#include "platform/logging.h"

namespace corvane {

// Logs the headers a request has before the access token is added.
class HeadersInterceptor : public RequestInterceptor {
public:
    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;

private:
    Logger _log{"HeadersInterceptor"};
};

} // namespace corvane
