#pragma once

#include "domain/repositories/authentication_repository.h"
#include "platform/bloc.h"
#include "screens/account_settings/bloc/auth_session_list_event.h"
#include "screens/account_settings/bloc/auth_session_list_state.h"
#include "screens/authentication/bloc/authentication_bloc.h"

namespace corvane {

// The account's signed-in sessions, most recently used first, and their revocation.
class AuthSessionListBloc : public Bloc<AuthSessionListEvent, AuthSessionListState> {
    Q_OBJECT
public:
    // Requests the list at once.
    AuthSessionListBloc(std::shared_ptr<AuthenticationBloc> authenticationBloc,
                        AuthenticationRepository& authenticationRepository);

    // Most recently used first; sessions without a time of last use after all others.
    static void sortByLastAccess(AuthSessions& sessions);

protected:
    QCoro::Task<> handle(AuthSessionListEvent event) override;
    Concurrency concurrencyOf(const AuthSessionListEvent& event) const override;

private:
    QCoro::Task<> _onFetchAuthSessions();
    QCoro::Task<> _onDeleteAuthSession(auth_session_list_event::DeleteAuthSession event);
    QCoro::Task<> _onDeleteOtherAuthSessions();
    QCoro::Task<bool> deleted(QString sessionId);

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    AuthenticationRepository& _authenticationRepository;
};

} // namespace corvane
