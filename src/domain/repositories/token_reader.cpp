#include "domain/repositories/token_reader.h"

#include "platform/json_nesting.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>

namespace corvane {
namespace {

// The token goes into a header as it is: a line break in it would add header lines of its own.
bool isTokenCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
           c == u'.';
}

} // namespace

nlohmann::ordered_json decodeClaims(const QString& token) {
    if (!std::all_of(token.cbegin(), token.cend(), isTokenCharacter))
        throw TokenFormatException(QStringLiteral("Invalid token: a character outside letters, digits, '-', '_' and '.'"));
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        throw TokenFormatException(QStringLiteral("Invalid token: expected three parts, found %1").arg(parts.size()));
    QByteArray payload = parts[1].toLatin1();
    payload.append((4 - payload.size() % 4) % 4, '=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw TokenFormatException(QStringLiteral("Invalid token: the payload is not base64url"));
    // The claims are logged by a recursive walk: a payload nested without end would overflow the stack.
    if (nestsDeeperThan(std::string_view(decoded.decoded.constData(), decoded.decoded.size())))
        throw TokenFormatException(QStringLiteral("Invalid token: the payload is nested too deeply"));
    auto claims = nlohmann::ordered_json::parse(decoded.decoded.constBegin(), decoded.decoded.constEnd(), nullptr, false);
    if (!claims.is_object())
        throw TokenFormatException(QStringLiteral("Invalid token: the payload is not a JSON object"));
    return claims;
}

QString claimsToString(const nlohmann::ordered_json& claims) {
    if (claims.is_object()) {
        QStringList entries;
        for (const auto& [name, value] : claims.items())
            entries << QString::fromStdString(name) + QStringLiteral(": ") + claimsToString(value);
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (claims.is_array()) {
        QStringList items;
        for (const auto& item : claims)
            items << claimsToString(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (claims.is_string())
        return QString::fromStdString(claims.get<std::string>());
    return QString::fromStdString(claims.dump());
}

} // namespace corvane
