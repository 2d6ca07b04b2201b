/*
 * Decides whether a user is signed in and announces it as states. Restoring a session reads the
 * stored access token, renews an expired one with the refresh token, fetches the user and ends in
 * emitSignedIn or signOut. A signed-in state from there is a passing one, which becomes
 * Authenticated once the redirect is reported. The reason for a sign-out does not travel in the
 * state but in _facts, which is written before the state is emitted. Logging out and re-reading
 * the user after an update have handlers of their own and end in the same states.
 */
#include "screens/authentication/bloc/authentication_bloc.h"

#include "backend_api/client_exception.h"
#include "domain/exceptions/authentication_exceptions.h"
#include "screens/common/keychain_trouble.h"
#include "platform/overloaded.h"
#include "domain/repositories/token_reader.h"

#include <QDateTime>

namespace corvane {

using namespace authentication_state;

namespace {

// The claim counts seconds since the epoch, so the clock's milliseconds are divided by 1000. An
// exp of 1000 is still good at 1000000 ms and expired at 1000001 ms; there is no leeway.
bool isExpired(const QString& token) {
    const auto claims = decodeClaims(token);
    const auto exp = claims.find("exp");
    // A token that does not say when it ends counts neither as good nor as expired: the caller
    // gets an exception.
    if (exp == claims.end() || !exp->is_number())
        throw TokenFormatException(QStringLiteral("Invalid token: no numeric \"exp\" claim"));
    return exp->get<double>() < static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString flagText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

// Without an answer the stored session may still be good: its tokens wait for the service.
SignOutReason reasonOfUnreadUser(const std::exception& failure) {
    return dynamic_cast<const ClientException*>(&failure) ? SignOutReason::storedSessionWaits : SignOutReason::notSignedIn;
}

} // namespace

// Nothing is read here. The bloc stays in Initial until an event arrives, and homeLocation is kept
// for a sign-in that has no earlier route to return to.
AuthenticationBloc::AuthenticationBloc(AuthenticationRepository& authenticationRepository, UserRepository& userRepository,
                                       QString homeLocation)
    : Bloc(Initial{}, "AuthenticationBloc"), _authenticationRepository(authenticationRepository),
      _userRepository(userRepository), _homeLocation(std::move(homeLocation)) {}

// The visitor must accept every kind of event or the code does not compile, so a new event needs
// its handler here. The handlers that wait take their event by value, which keeps it alive across
// the waits; the redirect handler does not wait and is wrapped to give a task as well.
QCoro::Task<> AuthenticationBloc::handle(AuthenticationEvent event) {
    return std::visit(
        Overloaded{
            [this](const FetchUserFromSharedPrefs& fetch) { return _onFetchUserFromSharedPrefs(fetch); },
            [this](const GotRedirectedAfterLogin&) { return runAtOnce([this] { _onAuthGotRedirectedAfterLogin(); }); },
            [this](const LogoutRequested& logout) { return _onAuthenticationLogoutRequested(logout); },
            [this](const FetchUserAfterUpdate&) { return _onFetchUserAfterUpdate(); },
        },
        event);
}

// One asked for in place leaves the page where it is: a state that would lead elsewhere is not shown.
QCoro::Task<> AuthenticationBloc::_onFetchUserFromSharedPrefs(FetchUserFromSharedPrefs event) {
    if (!event.inPlace)
        emit(Loading{});
    // restoreSession settles the expected failures itself with signOut. What it lets through ends
    // here, such as an error while a stored token is read.
    try {
        auto restoring = restoreSession(std::move(event));
        co_await std::move(restoring);
    } catch (const std::exception& error) {
        // Without this the user would wait on the splash page for ever.
        log().warning(QStringLiteral("could not restore the session: ") + describe(error));
        signOut(reasonRestoringFailed(error));
    }
}

// A keychain that is silent, or waits on the vet, is said on the login page, which offers to try again.
SignOutReason AuthenticationBloc::reasonRestoringFailed(const std::exception& error) {
    // Adds the storage's own message to the log; the reason is chosen below without it.
    if (const auto* storage = dynamic_cast<const SecureStorageException*>(&error))
        log().warning(storage->message());
    // An error that is no keychain trouble counts as refused. Both leave the switch and are judged
    // like any failure to read the user.
    switch (keychainTroubleOf(error).value_or(KeychainTrouble::refused)) {
    case KeychainTrouble::silent:
        return SignOutReason::keychainSilent;
    case KeychainTrouble::promptUnanswered:
        return SignOutReason::keychainPromptUnanswered;
    case KeychainTrouble::refused:
        break;
    }
    return reasonOfUnreadUser(error);
}

// The reason is recorded first, so that whoever reacts to Unauthenticated and looks it up finds
// this one and not the last.
void AuthenticationBloc::signOut(SignOutReason reason) {
    _facts.signedOut(reason);
    emit(Unauthenticated{});
}

QCoro::Task<> AuthenticationBloc::restoreSession(FetchUserFromSharedPrefs event) {
    const std::optional<QString> accessToken = co_await _authenticationRepository.getAccessToken();
    if (!accessToken) {
        log().warning(QStringLiteral("no tokens found in shared prefs"));
        signOut(SignOutReason::notSignedIn);
        co_return;
    }
    // An expired access token does not end the session yet. The other coroutine announces the
    // result itself, so nothing may be emitted here after it.
    if (isExpired(*accessToken)) {
        auto restoring = restoreWithRefreshedToken(std::move(event));
        co_await std::move(restoring);
        co_return;
    }
    log().info(QStringLiteral("tokens found in shared prefs"));
    std::optional<User> user;
    try {
        user = co_await _fetchUserFromRepo();
    } catch (const std::exception& failure) {
        // Caught here rather than in the caller, so that a failed fetch is judged as such and not
        // first as keychain trouble.
        signOut(reasonOfUnreadUser(failure));
        co_return;
    } catch (...) {
        // Something not derived from std::exception would pass the caller's handler too, and no
        // state would follow Loading.
        signOut(SignOutReason::notSignedIn);
        co_return;
    }
    log().info(QStringLiteral("user found in shared prefs"));
    log().info(QStringLiteral("user: ") + toString(*user));
    log().info(QStringLiteral("needsRedirectAfterLogin: ") + flagText(event.needsRedirectAfterLogin));
    log().info(QStringLiteral("previousRoute: ") + event.previousRoute.value_or(QStringLiteral("null")));
    emitSignedIn(*user, event);
}

// Runs when the access token has expired. A missing, expired or refused refresh token each ends in
// notSignedIn, and the first two are found out before the service is asked.
QCoro::Task<> AuthenticationBloc::restoreWithRefreshedToken(FetchUserFromSharedPrefs event) {
    log().warning(QStringLiteral("access token expired"));
    const std::optional<QString> refreshToken = co_await _authenticationRepository.getRefreshToken();
    if (!refreshToken) {
        log().warning(QStringLiteral("no refresh token found in shared prefs"));
        signOut(SignOutReason::notSignedIn);
        co_return;
    }
    if (isExpired(*refreshToken)) {
        log().warning(QStringLiteral("refresh token expired"));
        signOut(SignOutReason::notSignedIn);
        co_return;
    }
    log().info(QStringLiteral("refreshing access token"));
    try {
        // Only a RefreshException is settled here. Other failures go up to
        // _onFetchUserFromSharedPrefs, where the reason can still be that the stored session
        // waits.
        auto refreshing = _authenticationRepository.refresh({QStringLiteral("ADMIN")});
        co_await std::move(refreshing);
    } catch (const RefreshException& error) {
        log().warning(QStringLiteral("error while refreshing access token: ") + error.toString());
        signOut(SignOutReason::notSignedIn);
        co_return;
    }
    log().info(QStringLiteral("access token refreshed"));
    log().info(QStringLiteral("fetching user"));
    std::optional<User> user;
    try {
        // The argument changes only the wording of the log; the fetch is the same.
        user = co_await _fetchUserFromRepo(true);
    } catch (const Exception& failure) {
        signOut(reasonOfUnreadUser(failure));
        co_return;
    }
    log().info(QStringLiteral("user found for refreshed access token"));
    log().info(QStringLiteral("needsRedirectAfterLogin: ") + flagText(event.needsRedirectAfterLogin));
    log().info(QStringLiteral("previousRoute: ") + event.previousRoute.value_or(QStringLiteral("null")));
    emitSignedIn(*user, event);
}

void AuthenticationBloc::emitSignedIn(const User& user, const FetchUserFromSharedPrefs& event) {
    _facts.signedIn(user.email);
    // A login carries no route. A restored session carries the one to return to: the previous
    // route if the event has one, otherwise the home location.
    if (event.needsRedirectAfterLogin)
        emit(AuthenticatedByLogin{user});
    else
        emit(AuthenticatedByToken{user, event.previousRoute.value_or(_homeLocation)});
}

// The second step of a sign-in: both passing states become Authenticated with the same user, and
// the route is dropped as it has served its purpose. In any other state the event is logged and
// the state stays as it is.
void AuthenticationBloc::_onAuthGotRedirectedAfterLogin() {
    log().info(QStringLiteral("redirected after login"));
    log().info(QStringLiteral("state: ") + toString(state()));
    std::visit(Overloaded{
                   [this](const AuthenticatedByLogin& s) {
                       log().info(QStringLiteral("user: ") + toString(s.user));
                       log().info(QStringLiteral("redirecting after credentials login"));
                       emit(Authenticated{s.user});
                   },
                   [this](const AuthenticatedByToken& s) {
                       log().info(QStringLiteral("user: ") + toString(s.user));
                       log().info(QStringLiteral("previousRoute: ") + s.previousRoute);
                       log().info(QStringLiteral("redirecting after token login"));
                       emit(Authenticated{s.user});
                   },
                   [this](const auto& other) {
                       log().warning(QStringLiteral("unexpected state: ") + toString(AuthenticationState(other)) +
                                     QStringLiteral(", shouldn't have got redirected"));
                   },
               },
               state());
}

// The page of a vet who walked away goes at once, not when a slow service answers the revocation: the
// tokens leave memory before the sign-out first waits, and the revocation goes on behind.
QCoro::Task<> AuthenticationBloc::_onAuthenticationLogoutRequested(LogoutRequested event) {
    const bool leaveAtOnce = event.reason == SignOutReason::idle || event.reason == SignOutReason::screenLocked;
    std::exception_ptr failure;
    try {
        // A QCoro task starts when it is called, not when it is awaited, so logOut has run up to
        // its first wait before the next line. Awaiting it right here would hold the page until
        // the service has answered.
        auto signingOut = _authenticationRepository.logOut();
        if (leaveAtOnce)
            signOut(event.reason);
        co_await std::move(signingOut);
    } catch (...) {
        // Kept for the end, so that for the other reasons the user is signed out below even when
        // logOut fails, and whoever awaits this handler still learns of the failure.
        failure = std::current_exception();
    }
    if (!leaveAtOnce)
        signOut(event.reason);
    if (failure)
        std::rethrow_exception(failure);
}

// Replaces the user in the state after a change. It goes straight to Authenticated, as no redirect
// has to be awaited.
QCoro::Task<> AuthenticationBloc::_onFetchUserAfterUpdate() {
    std::optional<User> user;
    try {
        user = co_await _fetchUserFromRepo();
    } catch (const std::exception& failure) {
        // A malformed answer too: every failure of the re-read ends the session.
        log().shout(QStringLiteral("no user found after update"));
        // The session was in use, so the reason comes from signOutReasonOf and not from
        // reasonOfUnreadUser, which judges a stored session.
        signOut(signOutReasonOf(failure));
        co_return;
    }
    log().info(QStringLiteral("user found after update"));
    // The email may be what was updated, so it is recorded again before the new state is seen.
    _facts.signedIn(user->email);
    emit(Authenticated{*user});
}

// Fetches the user and logs a failure in one place. The failure is thrown on, because the callers
// choose different sign-out reasons for it.
QCoro::Task<User> AuthenticationBloc::_fetchUserFromRepo(bool refreshedToken) {
    const QString refreshed = refreshedToken ? QStringLiteral("refreshed ") : QString();
    log().info(QStringLiteral("fetching user for ") + refreshed + QStringLiteral("access token from user repository"));
    try {
        User user = co_await _userRepository.getUser();
        co_return user;
    } catch (const std::exception& error) {
        log().shout(QStringLiteral("error while fetching user: ") + describe(error));
        throw;
    }
}

} // namespace corvane
