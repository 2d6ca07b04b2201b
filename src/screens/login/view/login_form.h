#pragma once

#include "screens/login/bloc/login_bloc.h"

#include <QWidget>
#include <memory>

class QPushButton;
class QStackedWidget;

namespace corvane {

class Router;
class Scaffold;
class TextField;

// The two fields and the button row, following the login state.
class LoginForm : public QWidget {
    Q_OBJECT
public:
    LoginForm(std::shared_ptr<LoginBloc> bloc, Scaffold& scaffold, Router& router, bool showShortcuts,
              QWidget* parent = nullptr);

private:
    void follow(const LoginState& state);
    QWidget* buttonRow(Router& router, bool showShortcuts);

    std::shared_ptr<LoginBloc> _bloc;
    Scaffold& _scaffold;
    TextField* _email;
    TextField* _password;
    QStackedWidget* _loginButtonSlot = nullptr;
    QPushButton* _loginButton = nullptr;
    LoginState _shown;
};

} // namespace corvane
