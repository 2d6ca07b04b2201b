#pragma once

#include "domain/models/user.h"

#include <QString>
#include <optional>
#include <variant>

namespace corvane {

namespace authentication_state {
struct Initial {
    bool operator==(const Initial&) const = default;
};
struct Loading {
    bool operator==(const Loading&) const = default;
};
struct AuthenticatedByToken {
    User user;
    QString previousRoute;
    bool operator==(const AuthenticatedByToken&) const = default;
};
struct AuthenticatedByLogin {
    User user;
    bool operator==(const AuthenticatedByLogin&) const = default;
};
struct Authenticated {
    User user;
    bool operator==(const Authenticated&) const = default;
};
struct Unauthenticated {
    bool operator==(const Unauthenticated&) const = default;
};
} // namespace authentication_state

using AuthenticationState =
    std::variant<authentication_state::Initial, authentication_state::Loading, authentication_state::AuthenticatedByToken,
                 authentication_state::AuthenticatedByLogin, authentication_state::Authenticated,
                 authentication_state::Unauthenticated>;

namespace authentication_state {
QString toString(const AuthenticationState& state);
} // namespace authentication_state
using authentication_state::toString;

// The user of a signed-in state, in each of its three forms; nothing in the others.
inline std::optional<User> signedInUserOf(const AuthenticationState& state) {
    using namespace authentication_state;
    if (const auto* s = std::get_if<Authenticated>(&state))
        return s->user;
    if (const auto* s = std::get_if<AuthenticatedByLogin>(&state))
        return s->user;
    if (const auto* s = std::get_if<AuthenticatedByToken>(&state))
        return s->user;
    return std::nullopt;
}

} // namespace corvane
