// The token reader gets whatever the services hand out as an access or refresh token, and whatever
// the secure storage gives back. Each input is read twice: as a whole token, and as the bytes of a
// payload put into an otherwise well-formed token, so that the JSON behind the base64url is reached.
#include "fuzz_check.h"
#include "domain/repositories/token_reader.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

using corvane::claimsToString;
using corvane::decodeClaims;
using corvane::TokenFormatException;

namespace {

QString tokenWithPayload(const QByteArray& payload) {
    const QByteArray encoded =
        payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.") + QString::fromLatin1(encoded) +
           QStringLiteral(".c2lnbmF0dXJl");
}

std::optional<nlohmann::ordered_json> claimsOf(const QString& token) {
    try {
        return decodeClaims(token);
    } catch (const TokenFormatException&) {
        return std::nullopt;
    }
}

void check(const QString& token) {
    const auto claims = claimsOf(token);
    if (!claims)
        return;
    FUZZ_CHECK(claims->is_object());
    const QString text = claimsToString(*claims);
    FUZZ_CHECK(text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')));
    // The claims written back into a token read the same.
    const auto again = claimsOf(tokenWithPayload(QByteArray::fromStdString(claims->dump())));
    FUZZ_CHECK(again && *again == *claims);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(QString::fromUtf8(bytes));
    check(tokenWithPayload(bytes));
    return 0;
}
