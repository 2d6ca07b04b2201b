/*
 * Lets requests to public paths through unchanged; for others it awaits the token getter and sets
 * the header from its result.
 */
#include "backend_api/interceptors/auth_interceptor.h"

#include <QStringList>

namespace corvane {
namespace {

bool isPublicPath(const QString& path) {
    static const QStringList publicPaths{
        QStringLiteral("/auth/login"),           QStringLiteral("/auth/refresh"),
        QStringLiteral("/auth/logout"),          QStringLiteral("/registration/sign-up"),
        QStringLiteral("/registration/check-user-identifier-exists"),
    };
    // Whole paths are compared, letter case included: "/auth/sessions" is not public.
    return publicPaths.contains(path);
}

} // namespace

QCoro::Task<HttpRequest> AuthInterceptor::onRequest(HttpRequest request) {
    _log.info(QStringLiteral("Intercepting request"));
    const QString path = request.url.path();
    _log.info(path);
    if (isPublicPath(path)) {
        _log.info(QStringLiteral("Request does not need token"));
        co_return request;
    }
    _log.info(QStringLiteral("Adding accessToken to request"));
    const std::optional<QString> token = co_await _getAccessToken();
    // A missing token does not stop the request: it goes on without the header.
    if (!token) {
        _log.warning(QStringLiteral("No accessToken found"));
        co_return request;
    }
    // An authorization header already present, in whatever letter case, wins over the token.
    if (!request.headers.contains("authorization"))
        request.headers.set("authorization", "Bearer " + token->toUtf8());
    co_return request;
}

} // namespace corvane
