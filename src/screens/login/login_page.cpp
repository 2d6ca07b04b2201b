#include "screens/login/login_page.h"

#include "screens/login/view/login_form.h"

namespace corvane {

LoginPage::LoginPage(LoginRequestClientId clientId, QStringList acceptedRoles, bool showShortcuts,
                     AuthenticationRepository& authenticationRepository,
                     std::shared_ptr<AuthenticationBloc> authenticationBloc, Router& router, QWidget* parent)
    : FormPage(QStringLiteral("Login"), QStringLiteral("loginPage"), parent),
      _bloc(authenticationRepository, std::move(authenticationBloc), clientId, std::move(acceptedRoles)) {
    setForm(new LoginForm(_bloc.shared(), scaffold(), router, showShortcuts));
}

} // namespace corvane
