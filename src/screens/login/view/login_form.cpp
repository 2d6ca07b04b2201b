#include "screens/login/view/login_form.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "platform/widgets/text_field.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

LoginForm::LoginForm(std::shared_ptr<LoginBloc> bloc, Router& router, bool showShortcuts, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _shown(_bloc->state()) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _email = new TextField(tr("Email"), emailInputKey, this);
    _password = new TextField(tr("password"), passwordInputKey, this);
    _password->makePasswordField();
    layout->addWidget(_email);
    layout->addWidget(_password);
    layout->addWidget(buttonRow(router, showShortcuts));

    connect(_email->edit(), &QLineEdit::textChanged, this, [this](const QString& text) { _bloc->add(EmailChanged{text}); });
    connect(_password->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc->add(PasswordChanged{text}); });
    // Enter submits only when the form was valid at the field's last rebuild.
    _password->setOnEnter([this] {
        if (_shown.isValid)
            _bloc->add(Submitted{});
    });
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] { follow(_bloc->state()); });
    presentMessages(*_bloc, this);
    setFocusProxy(_email);
}

QWidget* LoginForm::buttonRow(Router& router, bool showShortcuts) {
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 0);
    _loginButton = new BusyButton(tr("Login"), loginButtonKey, progressIndicatorKey, row);
    _loginButton->setButtonEnabled(false);
    connect(_loginButton, &BusyButton::clicked, this, [this] { _bloc->add(Submitted{}); });
    column->addWidget(_loginButton);
    if (showShortcuts) {
        auto* shortcuts = new QHBoxLayout;
        shortcuts->addWidget(linkButton(tr("Sign Up"), signUpButtonKey, SignUpPageRoute::location, router, row));
        shortcuts->addWidget(linkButton(tr("Verify Email"), verifyEmailButtonKey, VerifyEmailPageRoute::location, router, row));
        column->addLayout(shortcuts);
    }
    return row;
}

void LoginForm::keepEmail(const QString& email) {
    _email->edit()->setText(email);
    setFocusProxy(_password);
}

void LoginForm::follow(const LoginState& state) {
    if (state.email != _shown.email)
        _email->setError(state.email.displayError() ? std::optional(tr("invalid email")) : std::nullopt);
    if (state.password != _shown.password) {
        const auto error = state.password.displayError();
        _password->setError(error ? message(*error, tr("Password")) : std::nullopt);
    }
    const bool submitting = state.status == SubmissionStatus::inProgress;
    _email->setReadOnly(submitting);
    _password->setReadOnly(submitting);
    _loginButton->setBusy(submitting);
    _loginButton->setButtonEnabled(state.isValid);
    if (state.status == SubmissionStatus::failure && _shown.status != SubmissionStatus::failure)
        focusAfterFailure({_email, _password}, _loginButton);
    _shown = state;
}

} // namespace corvane
