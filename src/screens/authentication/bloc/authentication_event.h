#pragma once

#include "screens/authentication/bloc/session_facts.h"

#include <QString>
#include <optional>
#include <variant>

namespace corvane {

struct FetchUserFromSharedPrefs {
    std::optional<QString> previousRoute;
    bool needsRedirectAfterLogin = false;
    // A sign-in again from the stored tokens, asked for on the page shown, which stays while it runs.
    bool inPlace = false;
    bool operator==(const FetchUserFromSharedPrefs&) const = default;
};
struct GotRedirectedAfterLogin {
    bool operator==(const GotRedirectedAfterLogin&) const = default;
};
struct LogoutRequested {
    SignOutReason reason = SignOutReason::requested;
    bool operator==(const LogoutRequested&) const = default;
};
struct FetchUserAfterUpdate {
    bool operator==(const FetchUserAfterUpdate&) const = default;
};

using AuthenticationEvent = std::variant<FetchUserFromSharedPrefs, GotRedirectedAfterLogin, LogoutRequested, FetchUserAfterUpdate>;

QString toString(const AuthenticationEvent& event);

} // namespace corvane
