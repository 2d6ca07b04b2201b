#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "domain/repositories/authentication_repository.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/common/forms/form_bloc.h"
#include "screens/login/bloc/login_event.h"
#include "screens/login/bloc/login_state.h"

namespace corvane {

// Validates the two fields and signs in on submit; the router leaves the page once the
// authentication state follows.
class LoginBloc : public FormBloc<LoginEvent, LoginState, Submitted> {
public:
    LoginBloc(AuthenticationRepository& authenticationRepository, std::shared_ptr<AuthenticationBloc> authenticationBloc,
              LoginRequestClientId clientId, QStringList acceptedRoles);

protected:
    QCoro::Task<> handle(LoginEvent event) override;
    std::optional<Message> messageFor(const LoginState& before, const LoginState& after) const override;
    void revalidate(LoginState& next) const override { next.isValid = allValid(next.password, next.email); }
    bool mayBeSent(const LoginState& state) const override;
    LoginState inProgress(LoginState submitting) const override;
    QCoro::Task<> send() override;
    void refused(std::exception_ptr failure) override;
    void succeeded() override;

private:

    AuthenticationRepository& _authenticationRepository;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    LoginRequestClientId _clientId;
    QStringList _acceptedRoles;
    bool _signedIn = false;
};

} // namespace corvane
