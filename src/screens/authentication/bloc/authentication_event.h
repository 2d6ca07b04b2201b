#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace corvane {

struct FetchUserFromSharedPrefs {
    std::optional<QString> previousRoute;
    bool needsRedirectAfterLogin = false;
    bool operator==(const FetchUserFromSharedPrefs&) const = default;
};
struct GotRedirectedAfterLogin {
    bool operator==(const GotRedirectedAfterLogin&) const = default;
};
struct LogoutRequested {
    bool operator==(const LogoutRequested&) const = default;
};
struct FetchUserAfterUpdate {
    bool operator==(const FetchUserAfterUpdate&) const = default;
};

using AuthenticationEvent = std::variant<FetchUserFromSharedPrefs, GotRedirectedAfterLogin, LogoutRequested, FetchUserAfterUpdate>;

QString toString(const AuthenticationEvent& event);

} // namespace corvane
