#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "domain/repositories/authentication_repository.h"
#include "platform/bloc.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/login/bloc/login_event.h"
#include "screens/login/bloc/login_state.h"

namespace corvane {

// Validates the two fields and signs in on submit; the router leaves the page once the
// authentication state follows.
class LoginBloc : public Bloc<LoginEvent, LoginState> {
public:
    LoginBloc(AuthenticationRepository& authenticationRepository, std::shared_ptr<AuthenticationBloc> authenticationBloc,
              LoginRequestClientId clientId, QStringList acceptedRoles);

protected:
    QCoro::Task<> handle(LoginEvent event) override;
    Concurrency concurrencyOf(const LoginEvent& event) const override;
    std::optional<Message> messageFor(const LoginState& before, const LoginState& after) const override;

private:
    void _onEmailChanged(const EmailChanged& event);
    void _onPasswordChanged(const PasswordChanged& event);
    QCoro::Task<> _onSubmitted();
    void publishEdited(LoginState next);

    AuthenticationRepository& _authenticationRepository;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    LoginRequestClientId _clientId;
    QStringList _acceptedRoles;
    bool _signedIn = false;
};

} // namespace corvane
