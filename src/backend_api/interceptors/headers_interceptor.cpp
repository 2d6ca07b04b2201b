/*
 * Logs the request's headers, values included, and hands the request on unchanged.
 */
#include "backend_api/interceptors/headers_interceptor.h"

namespace corvane {

QCoro::Task<HttpRequest> HeadersInterceptor::onRequest(HttpRequest request) {
    _log.info(QStringLiteral("Headers: ") + request.headers.toString());
    co_return request;
}

} // namespace corvane
