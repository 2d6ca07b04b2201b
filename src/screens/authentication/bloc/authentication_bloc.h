#pragma once

#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"
#include "platform/bloc.h"
#include "screens/authentication/bloc/authentication_event.h"
#include "screens/authentication/bloc/authentication_state.h"
#include "screens/common/keychain_trouble.h"
#include "screens/common/sign_out_notices.h"

namespace corvane {

// Decides from the stored tokens whether someone is signed in, and holds the signed-in user.
class AuthenticationBloc : public Bloc<AuthenticationEvent, AuthenticationState> {
public:
    // homeLocation is where a sign-in from stored tokens leads when no route was remembered; the
    // route table decides what is shown there. notices, where given, hears why a failed re-read of
    // the user signed the user out.
    AuthenticationBloc(AuthenticationRepository& authenticationRepository, UserRepository& userRepository,
                       QString homeLocation = QStringLiteral("/"), SignOutNotices* notices = nullptr);

protected:
    QCoro::Task<> handle(AuthenticationEvent event) override;

private:
    QCoro::Task<> _onFetchUserFromSharedPrefs(FetchUserFromSharedPrefs event);
    void tellWhatTheKeychainDid(const std::exception& error);
    QCoro::Task<> restoreSession(FetchUserFromSharedPrefs event);
    QCoro::Task<> restoreWithRefreshedToken(FetchUserFromSharedPrefs event);
    void emitSignedIn(const User& user, const FetchUserFromSharedPrefs& event);
    void _onAuthGotRedirectedAfterLogin();
    QCoro::Task<> _onAuthenticationLogoutRequested();
    QCoro::Task<> _onFetchUserAfterUpdate();
    QCoro::Task<User> _fetchUserFromRepo(bool refreshedToken = false);

    AuthenticationRepository& _authenticationRepository;
    UserRepository& _userRepository;
    QString _homeLocation;
    SignOutNotices* _notices;
};

} // namespace corvane
