#include "screens/login/view/login_form.h"

#include "platform/circular_progress_indicator.h"
#include "platform/router.h"
#include "platform/scaffold.h"
#include "platform/text_field.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvane {
namespace {

QPushButton* shortcut(const QString& title, const QString& path, Router& router, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, parent, [&router, path] { router.go(path); });
    return button;
}

} // namespace

LoginForm::LoginForm(std::shared_ptr<LoginBloc> bloc, Scaffold& scaffold, Router& router, bool showShortcuts,
                     QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _scaffold(scaffold), _shown(_bloc->state()) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _email = new TextField(QStringLiteral("Email"), QStringLiteral("loginForm_emailInput_textField"), this);
    _password = new TextField(QStringLiteral("password"), QStringLiteral("loginForm_passwordInput_textField"), this);
    _password->setTextHidden(true);
    layout->addWidget(_email);
    layout->addWidget(_password);
    layout->addWidget(buttonRow(router, showShortcuts));

    connect(_email->edit(), &QLineEdit::textChanged, this, [this](const QString& text) { _bloc->add(EmailChanged{text}); });
    connect(_password->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc->add(PasswordChanged{text}); });
    // Enter submits only when the form was valid at the field's last rebuild.
    connect(_password->edit(), &QLineEdit::returnPressed, this, [this] {
        if (_shown.isValid)
            _bloc->add(Submitted{});
    });
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] { follow(_bloc->state()); });
    setFocusProxy(_email);
}

QWidget* LoginForm::buttonRow(Router& router, bool showShortcuts) {
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 0);
    _loginButtonSlot = new QStackedWidget(row);
    _loginButtonSlot->setFixedHeight(44);
    _loginButton = new QPushButton(QStringLiteral("Login"), _loginButtonSlot);
    _loginButton->setObjectName(QStringLiteral("loginForm_continue_raisedButton"));
    _loginButton->setEnabled(false);
    _loginButton->setMinimumHeight(36);
    connect(_loginButton, &QPushButton::clicked, this, [this] { _bloc->add(Submitted{}); });
    auto* progress = new QWidget(_loginButtonSlot);
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->addWidget(new CircularProgressIndicator(progress), 0, Qt::AlignCenter);
    progress->setObjectName(QStringLiteral("loginForm_progressIndicator"));
    _loginButtonSlot->addWidget(_loginButton);
    _loginButtonSlot->addWidget(progress);
    column->addWidget(_loginButtonSlot);
    if (showShortcuts) {
        auto* shortcuts = new QHBoxLayout;
        shortcuts->addWidget(shortcut(QStringLiteral("Sign Up"), QStringLiteral("/sign-up"), router, row));
        shortcuts->addWidget(shortcut(QStringLiteral("Verify Email"), QStringLiteral("/verify-email"), router, row));
        column->addLayout(shortcuts);
    }
    return row;
}

void LoginForm::follow(const LoginState& state) {
    if (state.email != _shown.email)
        _email->setError(state.email.displayError() ? std::optional(QStringLiteral("invalid email")) : std::nullopt);
    if (state.password != _shown.password) {
        const auto error = state.password.displayError();
        _password->setError(error ? message(*error, QStringLiteral("Password")) : std::nullopt);
    }
    const bool inProgress = state.status == SubmissionStatus::inProgress;
    _loginButtonSlot->setCurrentIndex(inProgress ? 1 : 0);
    _loginButton->setEnabled(state.isValid);
    if (state.status == SubmissionStatus::failure)
        _scaffold.showSnackBar(state.errorMessage.value_or(QStringLiteral("Authentication Failure")));
    _shown = state;
}

} // namespace corvane
