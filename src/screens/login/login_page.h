#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/login/bloc/login_bloc.h"

#include <QWidget>
#include <memory>

namespace corvane {

class Router;
class Scaffold;
class LoginForm;

// Sign-in with an email address or user name and a password.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(LoginRequestClientId clientId, QStringList acceptedRoles, bool showShortcuts,
              AuthenticationRepository& authenticationRepository, std::shared_ptr<AuthenticationBloc> authenticationBloc,
              Router& router, QWidget* parent = nullptr);
    ~LoginPage() override;

    const std::shared_ptr<LoginBloc>& bloc() const { return _bloc; }
    Scaffold& scaffold() const { return *_scaffold; }

private:
    std::shared_ptr<LoginBloc> _bloc;
    Scaffold* _scaffold;
};

} // namespace corvane
