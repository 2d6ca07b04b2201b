#pragma once

#include "backend_api/http_request.h"

#include <qcoro/qcorotask.h>

namespace corvane {

class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request) = 0;
};

} // namespace corvane
