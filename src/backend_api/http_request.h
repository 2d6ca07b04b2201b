#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <optional>

namespace corvane {

// Header names compare without regard to letter case; they keep the case they were set with.
class HttpHeaders {
public:
    std::optional<QByteArray> value(const QByteArray& name) const;
    bool contains(const QByteArray& name) const { return value(name).has_value(); }
    void set(const QByteArray& name, const QByteArray& value);
    const QList<QPair<QByteArray, QByteArray>>& entries() const { return _entries; }
    // "{name: value, ...}"
    QString toString() const;

private:
    QList<QPair<QByteArray, QByteArray>> _entries;
};

struct HttpRequest {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;

    // The method, a blank and the full URL.
    QString toString() const { return QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(); }
};

// The endpoint path joined to the service's base URL.
QUrl joinUrl(const QUrl& base, const QString& endpointPath);

} // namespace corvane
