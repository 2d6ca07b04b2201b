#include "screens/login/view/login_form.h"

#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

using Form = FormTable<LoginState, LoginEvent>;

const Form& loginForm() {
    static const Form form{
        "corvane::LoginForm",
        {
            {LoginForm::emailInputKey, QT_TRANSLATE_NOOP("corvane::LoginForm", "Email"), false,
             [](QString value) -> LoginEvent { return EmailChanged{std::move(value)}; },
             [](const LoginState& state) {
                 return shownRuleError(LoginEmail::rules, state.email.displayError(), QString(), "corvane::LoginForm");
             }},
            {LoginForm::passwordInputKey, QT_TRANSLATE_NOOP("corvane::LoginForm", "password"), true,
             [](QString value) -> LoginEvent { return PasswordChanged{std::move(value)}; },
             [](const LoginState& state) {
                 return shownRuleError(PasswordInput::rules, state.password.displayError(), LoginForm::tr("Password"));
             }},
        },
        LoginForm::passwordInputKey,
        {QT_TRANSLATE_NOOP("corvane::LoginForm", "Login"), LoginForm::loginButtonKey, LoginForm::progressIndicatorKey},
        Submitted{},
        [](const LoginState& state) { return state.isValid; },
    };
    return form;
}

} // namespace

LoginForm::LoginForm(std::shared_ptr<LoginBloc> bloc, Router& router, bool showShortcuts, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _form = std::make_unique<DeclaredForm<LoginBloc>>(loginForm(), _bloc, this, layout);
    layout->addWidget(buttonRow(router, showShortcuts));
    presentMessages(*_bloc, this);
    setFocusProxy(_form->field(emailInputKey));
}

QWidget* LoginForm::buttonRow(Router& router, bool showShortcuts) {
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_form->addSubmitButton(row));
    if (showShortcuts) {
        auto* shortcuts = new QHBoxLayout;
        shortcuts->addWidget(linkButton(tr("Sign Up"), signUpButtonKey, SignUpPageRoute::location, router, row));
        shortcuts->addWidget(linkButton(tr("Verify Email"), verifyEmailButtonKey, VerifyEmailPageRoute::location, router, row));
        column->addLayout(shortcuts);
    }
    return row;
}

void LoginForm::keepEmail(const QString& email) {
    _form->field(emailInputKey)->edit()->setText(email);
    setFocusProxy(_form->field(passwordInputKey));
}

} // namespace corvane
