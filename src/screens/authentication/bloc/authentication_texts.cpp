#include "platform/overloaded.h"
#include "screens/authentication/bloc/authentication_event.h"
#include "screens/authentication/bloc/authentication_state.h"

namespace corvane {

using namespace authentication_state;

QString authentication_state::toString(const AuthenticationState& state) {
    return std::visit(
        Overloaded{
            [](const Initial&) { return QStringLiteral("AuthenticationState.initial()"); },
            [](const Loading&) { return QStringLiteral("AuthenticationState.loading()"); },
            [](const AuthenticatedByToken& s) {
                return QStringLiteral("AuthenticationState.authenticatedByToken(user: %1, previousRoute: %2)")
                    .arg(toString(s.user), s.previousRoute);
            },
            [](const AuthenticatedByLogin& s) {
                return QStringLiteral("AuthenticationState.authenticatedByLogin(user: %1)").arg(toString(s.user));
            },
            [](const Authenticated& s) { return QStringLiteral("AuthenticationState.authenticated(user: %1)").arg(toString(s.user)); },
            [](const Unauthenticated&) { return QStringLiteral("AuthenticationState.unauthenticated()"); },
        },
        state);
}

QString toString(const AuthenticationEvent& event) {
    return std::visit(
        Overloaded{
            [](const FetchUserFromSharedPrefs& e) {
                return QStringLiteral("AuthenticationEvent.fetchUserFromSharedPrefs(previousRoute: %1, needsRedirectAfterLogin: %2)")
                    .arg(e.previousRoute.value_or(QStringLiteral("null")),
                         e.needsRedirectAfterLogin ? QStringLiteral("true") : QStringLiteral("false"));
            },
            [](const GotRedirectedAfterLogin&) { return QStringLiteral("AuthenticationEvent.gotRedirectedAfterLogin()"); },
            [](const LogoutRequested&) { return QStringLiteral("AuthenticationEvent.logoutRequested()"); },
            [](const FetchUserAfterUpdate&) { return QStringLiteral("AuthenticationEvent.fetchUserAfterUpdate()"); },
        },
        event);
}

} // namespace corvane
