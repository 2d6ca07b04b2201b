#include "screens/sign_up/view/sign_up_form.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "platform/widgets/text_field.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

template <typename Error>
std::optional<QString> checkedFieldError(const std::optional<Error>& error, bool checkFailed, const QString& fieldName) {
    if (checkFailed)
        return SignUpForm::tr("%1 availability could not be checked").arg(fieldName);
    return error ? std::optional(shownValidationText(text(*error))) : std::nullopt;
}

std::optional<QString> nameError(const NameInput& input, const QString& fieldName) {
    const auto error = input.displayError();
    return error ? std::optional(message(*error, fieldName)) : std::nullopt;
}

} // namespace

SignUpForm::SignUpForm(std::shared_ptr<SignUpBloc> bloc, Router& router, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _shown(_bloc->state()) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _email = field(tr("Email"), emailInputKey, &SignUpForm::emailChanged);
    _displayName = field(tr("Display Name"), displayNameInputKey, &SignUpForm::displayNameChanged);
    _firstName = field(tr("First Name"), firstNameInputKey, &SignUpForm::firstNameChanged);
    _lastName = field(tr("Last Name"), lastNameInputKey, &SignUpForm::lastNameChanged);
    _password = field(tr("Password"), passwordInputKey, &SignUpForm::passwordChanged);
    _passwordConfirm = field(tr("Confirm Password"), passwordConfirmInputKey, &SignUpForm::confirmedPasswordChanged);
    _password->makePasswordField();
    _passwordConfirm->makePasswordField();
    _passwordConfirm->setOnEnter([this] {
        if (_shown.isSubmittable)
            _bloc->add(sign_up_event::Submitted{});
    });
    layout->addWidget(buttonRow(router));
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] { follow(_bloc->state()); });
    presentMessages(*_bloc, this);
    setFocusProxy(_email);
}

TextField* SignUpForm::field(const QString& label, const QString& key, void (SignUpForm::*changed)(const QString&)) {
    auto* textField = new TextField(label, key, this);
    layout()->addWidget(textField);
    connect(textField->edit(), &QLineEdit::textChanged, this, changed);
    return textField;
}

QWidget* SignUpForm::buttonRow(Router& router) {
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 8, 0, 0);
    _signUpButton = new BusyButton(tr("Sign Up"), signUpButtonKey, progressIndicatorKey, row);
    _signUpButton->setButtonEnabled(false);
    connect(_signUpButton, &BusyButton::clicked, this, [this] { _bloc->add(sign_up_event::Submitted{}); });
    buttons->addWidget(_signUpButton, 1);
    buttons->addWidget(linkButton(tr("Login"), loginButtonKey, LoginPageRoute::location, router, row), 1);
    return row;
}

void SignUpForm::follow(const SignUpState& state) {
    followCheckedFields(state);
    followLocalFields(state);
    _signUpButton->setBusy(state.status == SubmissionStatus::inProgress);
    _signUpButton->setButtonEnabled(state.isSubmittable);
    // What is registered is what is on screen: no edit while the values are on their way.
    if (state.status != _shown.status)
        for (TextField* field : {_email, _displayName, _firstName, _lastName, _password, _passwordConfirm})
            field->setReadOnly(state.status == SubmissionStatus::inProgress);
    if (state.status != _shown.status && state.status == SubmissionStatus::failure)
        focusAfterFailure({_email, _displayName, _firstName, _lastName, _password, _passwordConfirm}, _signUpButton);
    _shown = state;
}

void SignUpForm::followCheckedFields(const SignUpState& state) {
    if (state.formz.email != _shown.formz.email || state.isEmailChecking != _shown.isEmailChecking ||
        state.emailError != _shown.emailError || state.isEmailCheckFailed != _shown.isEmailCheckFailed) {
        _email->setError(checkedFieldError(state.emailError, state.isEmailCheckFailed, tr("Email")));
        _email->setBusy(state.isEmailChecking);
    }
    if (state.formz.displayName != _shown.formz.displayName || state.isDisplayNameChecking != _shown.isDisplayNameChecking ||
        state.displayNameError != _shown.displayNameError || state.isDisplayNameCheckFailed != _shown.isDisplayNameCheckFailed) {
        _displayName->setError(checkedFieldError(state.displayNameError, state.isDisplayNameCheckFailed, tr("Display Name")));
        _displayName->setBusy(state.isDisplayNameChecking);
    }
}

void SignUpForm::followLocalFields(const SignUpState& state) {
    const SignUpFormz& formz = state.formz;
    if (formz.firstName != _shown.formz.firstName)
        _firstName->setError(nameError(formz.firstName, tr("First Name")));
    if (formz.lastName != _shown.formz.lastName)
        _lastName->setError(nameError(formz.lastName, tr("Last Name")));
    if (formz.password != _shown.formz.password) {
        const auto error = formz.password.displayError();
        _password->setError(error ? message(*error, tr("Password")) : std::nullopt);
    }
    // Equal while its text and purity are, so a password change alone leaves its error as it was.
    if (formz.confirmedPassword != _shown.formz.confirmedPassword) {
        const auto error = formz.confirmedPassword.displayError();
        _passwordConfirm->setError(error ? std::optional(shownValidationText(text(*error))) : std::nullopt);
    }
}

} // namespace corvane
