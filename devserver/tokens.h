#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::devserver {

std::string randomSecret();
// Random version-4 UUID text, used for account and session ids.
std::string newId();
std::string newVerificationToken();

std::string hashPassword(std::string_view password);
bool passwordMatches(const std::string& hash, std::string_view password);

enum class TokenKind { Access, Refresh };

struct TokenSubject {
    std::string accountId;
    std::string sessionId;
    // The "jti" claim of a refresh token; empty when the token has none.
    std::string tokenId;
};

// HS256 tokens. Each kind is signed with its own key derived from the secret, so a refresh token
// never passes as an access token or the other way round.
class TokenSigner {
public:
    explicit TokenSigner(std::string_view secret);

    std::string sign(TokenKind kind, const nlohmann::ordered_json& claims) const;
    // The subject of a token of this kind whose signature is good and which has not expired at nowMs.
    std::optional<TokenSubject> verify(TokenKind kind, std::string_view token, std::int64_t nowMs) const;

private:
    const std::string& key(TokenKind kind) const;

    std::string _accessKey;
    std::string _refreshKey;
};

} // namespace corvane::devserver
