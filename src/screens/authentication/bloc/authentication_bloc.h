#pragma once

#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"
#include "platform/bloc.h"
#include "screens/authentication/bloc/authentication_event.h"
#include "screens/authentication/bloc/authentication_state.h"
#include "screens/authentication/bloc/session_facts.h"

namespace corvane {

// Decides from the stored tokens whether someone is signed in, and holds the signed-in user.
class AuthenticationBloc : public Bloc<AuthenticationEvent, AuthenticationState> {
public:
    // homeLocation is where a sign-in from stored tokens leads when no route was remembered; the
    // route table decides what is shown there.
    AuthenticationBloc(AuthenticationRepository& authenticationRepository, UserRepository& userRepository,
                       QString homeLocation = QStringLiteral("/"));

    SessionFacts& facts() { return _facts; }

protected:
    QCoro::Task<> handle(AuthenticationEvent event) override;

private:
    QCoro::Task<> _onFetchUserFromSharedPrefs(FetchUserFromSharedPrefs event);
    SignOutReason reasonRestoringFailed(const std::exception& error);
    void signOut(SignOutReason reason);
    QCoro::Task<> restoreSession(FetchUserFromSharedPrefs event);
    QCoro::Task<> restoreWithRefreshedToken(FetchUserFromSharedPrefs event);
    void emitSignedIn(const User& user, const FetchUserFromSharedPrefs& event);
    void _onAuthGotRedirectedAfterLogin();
    QCoro::Task<> _onAuthenticationLogoutRequested(LogoutRequested event);
    QCoro::Task<> _onFetchUserAfterUpdate();
    QCoro::Task<User> _fetchUserFromRepo(bool refreshedToken = false);

    AuthenticationRepository& _authenticationRepository;
    UserRepository& _userRepository;
    QString _homeLocation;
    SessionFacts _facts;
};

} // namespace corvane
