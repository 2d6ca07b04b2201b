/*
 * Keeps request headers in a list searched in order, and joins endpoint paths to a base URL.
 */
#include "backend_api/http_request.h"

#include <QStringList>

namespace corvane {

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
    for (const auto& [key, value] : _entries)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value) {
    for (auto& entry : _entries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing the value in place keeps names unique, which value relies on by returning
            // the first match. The earlier spelling of the name stays.
            entry.second = value;
            return;
        }
    _entries.append({name, value});
}

QString HttpHeaders::toString() const {
    QStringList parts;
    for (const auto& [key, value] : _entries)
        parts << QString::fromLatin1(key) + QStringLiteral(": ") + QString::fromLatin1(value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QUrl joinUrl(const QUrl& base, const QString& endpointPath) {
    const QUrl endpoint(endpointPath);
    // An absolute endpoint replaces the base entirely.
    if (endpoint.scheme() == u"http" || endpoint.scheme() == u"https")
        return endpoint;
    QUrl joined = base;
    QString basePath = base.path(QUrl::FullyEncoded);
    if (basePath.isEmpty()) {
        // The path is taken as it stands, so it needs its leading slash: a URL with a host is
        // invalid without one.
        joined.setPath(endpointPath, QUrl::TolerantMode);
        return joined;
    }
    // One slash is dropped on each side and one put between: "/api/" and "/user/profile" give
    // "/api/user/profile".
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    const QString tail = endpointPath.startsWith(QLatin1Char('/')) ? endpointPath.mid(1) : endpointPath;
    joined.setPath(basePath + QLatin1Char('/') + tail, QUrl::TolerantMode);
    return joined;
}

} // namespace corvane
