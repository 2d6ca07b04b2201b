// Token verification in the development backend: every authenticated request and every refresh
// hands it a token that the client chose. The first byte picks how the rest is used:
//  - even: the rest is a token as a client sends it (the seeds are tokens signed with the secret
//    below, so mutations of real tokens are tried);
//  - odd: the rest is a set of claims as JSON, signed here as the server signs, so that the claims
//    checks behind the signature are reached.
#include "fuzz_check.h"
#include "tokens.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using corvane::devserver::TokenKind;
using corvane::devserver::TokenSigner;
using corvane::devserver::TokenSubject;

namespace {

// Fixed, so that the seed tokens are signed with it and a crash replays the same way.
constexpr std::string_view secret = "corvane fuzzing secret, 32 bytes";
constexpr std::int64_t nowMs = 1'800'000'000'123;

const TokenSigner& signer() {
    static const TokenSigner instance(secret);
    return instance;
}

std::optional<TokenSubject> verified(TokenKind kind, std::string_view token, std::int64_t at = nowMs) {
    return signer().verify(kind, token, at);
}

void checkToken(std::string_view token) {
    const auto access = verified(TokenKind::Access, token);
    const auto refresh = verified(TokenKind::Refresh, token);
    // Each kind has its own key: no token is both.
    FUZZ_CHECK(!(access && refresh));
    if (!access && !refresh)
        return;
    const TokenKind kind = access ? TokenKind::Access : TokenKind::Refresh;
    // A token good now was good a moment before, and another signature, however close, is not good.
    FUZZ_CHECK(verified(kind, token, nowMs - 1000));
    const auto dot = token.rfind('.');
    FUZZ_CHECK(dot != std::string_view::npos && token.size() - dot - 1 == 43);
    std::string tampered(token);
    tampered[dot + 1] = tampered[dot + 1] == 'A' ? 'B' : 'A';
    FUZZ_CHECK(!verified(kind, tampered));
}

// Whether claims signed by the server pass at nowMs: a subject, a session and an expiry, in seconds,
// not before now. The expiry is compared exactly, whatever its size.
bool passes(const nlohmann::ordered_json& claims) {
    if (!claims.is_object())
        return false;
    const auto exp = claims.find("exp");
    const auto sub = claims.find("sub");
    const auto sid = claims.find("sid");
    if (exp == claims.end() || sub == claims.end() || sid == claims.end() || !exp->is_number_integer() ||
        !sub->is_string() || !sid->is_string())
        return false;
    const __int128 seconds = exp->is_number_unsigned() ? static_cast<__int128>(exp->get<std::uint64_t>())
                                                       : static_cast<__int128>(exp->get<std::int64_t>());
    return seconds * 1000 >= nowMs;
}

void checkClaims(std::string_view text) {
    const auto claims = nlohmann::ordered_json::parse(text, nullptr, false);
    if (claims.is_discarded())
        return;
    for (const TokenKind kind : {TokenKind::Access, TokenKind::Refresh}) {
        const TokenKind other = kind == TokenKind::Access ? TokenKind::Refresh : TokenKind::Access;
        const std::string token = signer().sign(kind, claims);
        const auto subject = verified(kind, token);
        FUZZ_CHECK(subject.has_value() == passes(claims));
        if (subject) {
            FUZZ_CHECK(subject->accountId == claims["sub"].get<std::string>());
            FUZZ_CHECK(subject->sessionId == claims["sid"].get<std::string>());
        }
        FUZZ_CHECK(!verified(other, token));
        checkToken(token);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        checkToken(rest);
    else
        checkClaims(rest);
    return 0;
}
