#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "platform/widgets/form_page.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/login/bloc/login_bloc.h"

#include <memory>

namespace corvane {

class Router;

// Sign-in with an email address or user name and a password.
class LoginPage : public FormPage {
    Q_OBJECT
public:
    LoginPage(LoginRequestClientId clientId, QStringList acceptedRoles, bool showShortcuts,
              AuthenticationRepository& authenticationRepository, std::shared_ptr<AuthenticationBloc> authenticationBloc,
              Router& router, QWidget* parent = nullptr);

    const std::shared_ptr<LoginBloc>& bloc() const { return _bloc.shared(); }

private:
    OwnedBloc<LoginBloc> _bloc;
};

} // namespace corvane
