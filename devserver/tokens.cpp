/*
 * Makes random ids and secrets, hashes passwords, and signs and checks three-part HS256 tokens.
 * TokenSigner derives one HMAC key per token kind; sign joins header and claims in base64url and
 * appends their HMAC, and verify recomputes that HMAC over the received text before it decodes any
 * claim. A malformed, forged or expired token yields an empty optional, while a failing HMAC or
 * password hash throws. The random and password functions need libsodium initialised beforehand.
 */
#include "tokens.h"

#include <array>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>
#include <stdexcept>

namespace corvane::devserver {
namespace {

constexpr int base64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

const unsigned char* unsignedData(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

std::string toHex(std::string_view bytes) {
    // One extra byte for the terminating zero sodium_bin2hex writes; pop_back drops it again.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), unsignedData(bytes), bytes.size());
    hex.pop_back();
    return hex;
}

std::string toBase64Url(std::string_view bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), base64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), unsignedData(bytes), bytes.size(), base64Variant);
    // The encoded length counts the terminating zero, which must not end up inside a token.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> fromBase64Url(std::string_view text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_base642bin can succeed and stop at a foreign character, so the
    // end is compared too; otherwise trailing text would be ignored.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, base64Variant) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), unsignedData(data), data.size(), digest.data(),
             &length) == nullptr)
        throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

// Whether an exp claim, in seconds, lies before nowMs. Compared in whole seconds, so that no exp,
// however far off, overflows on the way to milliseconds.
bool expired(const nlohmann::json& exp, std::int64_t nowMs) {
    // Rounds up to a whole second: at 1500 ms this is 2, so exp 1 has expired and exp 2 has not;
    // at exactly 1000 ms, exp 1 still holds.
    const std::int64_t firstValidSecond = nowMs / 1000 + (nowMs % 1000 > 0 ? 1 : 0);
    // An exp above the signed 64-bit range stays unsigned, as it would otherwise turn negative and
    // look expired. The test for a positive second keeps a negative one from becoming huge in the
    // cast.
    if (exp.is_number_unsigned())
        return firstValidSecond > 0 && exp.get<std::uint64_t>() < static_cast<std::uint64_t>(firstValidSecond);
    return exp.get<std::int64_t>() < firstValidSecond;
}

const std::string& joseHeader() {
    static const std::string header = toBase64Url(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

} // namespace

std::string randomSecret() {
    return randomBytes(32);
}

std::string newId() {
    std::string bytes = randomBytes(16);
    // Version and variant bits of a version-4 UUID: 0xab here becomes 0x4b, and 0xff in byte 8
    // becomes 0xbf. The other 122 bits stay random.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
    const std::string hex = toHex(bytes);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
           hex.substr(20);
}

std::string newVerificationToken() {
    return toHex(randomBytes(16));
}

std::string hashPassword(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    // The text ends at its first zero and carries its own salt and cost, so passwordMatches needs
    // nothing else to check it.
    return hash.data();
}

bool passwordMatches(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

TokenSigner::TokenSigner(std::string_view secret)
    : _accessKey(hmacSha256(secret, "access token")), _refreshKey(hmacSha256(secret, "refresh token")) {}

const std::string& TokenSigner::key(TokenKind kind) const {
    return kind == TokenKind::Access ? _accessKey : _refreshKey;
}

// Claims are signed as given. verify refuses a token without an integer exp and string sub and
// sid, so callers must supply them.
std::string TokenSigner::sign(TokenKind kind, const nlohmann::ordered_json& claims) const {
    const std::string signedPart = joseHeader() + '.' + toBase64Url(claims.dump());
    return signedPart + '.' + toBase64Url(hmacSha256(key(kind), signedPart));
}

std::optional<TokenSubject> TokenSigner::verify(TokenKind kind, std::string_view token, std::int64_t nowMs) const {
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // Fewer than two dots cannot be a token. With more than two, the middle part contains a dot
    // and fails to decode below.
    if (firstDot == std::string_view::npos || firstDot == lastDot)
        return std::nullopt;
    const std::string expected = toBase64Url(hmacSha256(key(kind), token.substr(0, lastDot)));
    const std::string_view signature = token.substr(lastDot + 1);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must match
    // first. Its time does not depend on where the texts differ.
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    const auto payload = fromBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!payload)
        return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which is not an object and is refused
    // with the rest.
    const auto claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object())
        return std::nullopt;
    const auto exp = claims.find("exp");
    const auto sub = claims.find("sub");
    const auto sid = claims.find("sid");
    // The order matters: iterators are tested before use, and exp is known to be an integer before
    // expired reads it.
    if (exp == claims.end() || sub == claims.end() || sid == claims.end() || !exp->is_number_integer() ||
        !sub->is_string() || !sid->is_string() || expired(*exp, nowMs))
        return std::nullopt;
    // A missing or non-string jti leaves the token valid with an empty tokenId.
    const auto jti = claims.find("jti");
    return TokenSubject{sub->get<std::string>(), sid->get<std::string>(),
                        jti != claims.end() && jti->is_string() ? jti->get<std::string>() : std::string()};
}

} // namespace corvane::devserver
