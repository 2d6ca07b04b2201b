#include "screens/login/login_page.h"

#include "screens/login/view/login_form.h"

namespace corvane {

LoginPage::LoginPage(const AppContext& context, QWidget* parent)
    : FormPage(tr("Login"), QStringLiteral("loginPage"), parent),
      _bloc(context.authenticationRepository, context.authenticationBloc, context.policy.loginClientId,
            context.policy.acceptedRoles) {
    setForm(new LoginForm(_bloc.shared(), context.router, context.policy.showShortcuts));
}

} // namespace corvane
