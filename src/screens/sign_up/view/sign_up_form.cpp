#include "screens/sign_up/view/sign_up_form.h"

#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

using namespace sign_up_event;
using Form = FormTable<SignUpState, SignUpEvent>;

// A check that could not be made outranks the error kept from before it.
template <typename Rules, typename Error>
std::optional<QString> checkedFieldError(const Rules& rules, const std::optional<Error>& error, bool checkFailed,
                                         const QString& fieldName) {
    if (checkFailed)
        return SignUpForm::tr("%1 availability could not be checked").arg(fieldName);
    return shownRuleError(rules, error, fieldName);
}

const Form& signUpForm() {
    static const Form form{
        "corvane::SignUpForm",
        {
            {SignUpForm::emailInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "Email"), false,
             [](QString value) -> SignUpEvent { return EmailChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return checkedFieldError(SignUpEmail::rules, state.emailError, state.isEmailCheckFailed, SignUpForm::tr("Email"));
             },
             [](const SignUpState& state) { return state.isEmailChecking; }},
            {SignUpForm::displayNameInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "Display Name"), false,
             [](QString value) -> SignUpEvent { return DisplayNameChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return checkedFieldError(SignUpDisplayNameInput::rules, state.displayNameError, state.isDisplayNameCheckFailed,
                                          SignUpForm::tr("Display Name"));
             },
             [](const SignUpState& state) { return state.isDisplayNameChecking; }},
            {SignUpForm::firstNameInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "First Name"), false,
             [](QString value) -> SignUpEvent { return FirstNameChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return shownRuleError(NameInput::rules, state.formz.firstName.displayError(), SignUpForm::tr("First Name"));
             }},
            {SignUpForm::lastNameInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "Last Name"), false,
             [](QString value) -> SignUpEvent { return LastNameChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return shownRuleError(NameInput::rules, state.formz.lastName.displayError(), SignUpForm::tr("Last Name"));
             }},
            {SignUpForm::passwordInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "Password"), true,
             [](QString value) -> SignUpEvent { return PasswordChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return shownRuleError(PasswordInput::rules, state.formz.password.displayError(), SignUpForm::tr("Password"));
             }},
            // Its input is equal while its text and purity are, so a password change alone leaves its
            // error as it was.
            {SignUpForm::passwordConfirmInputKey, QT_TRANSLATE_NOOP("corvane::SignUpForm", "Confirm Password"), true,
             [](QString value) -> SignUpEvent { return ConfirmedPasswordChanged{std::move(value)}; },
             [](const SignUpState& state) {
                 return shownRuleError(PasswordConfirmInput::rules, state.formz.confirmedPassword.displayError(), QString());
             },
             nullptr,
             [](const SignUpState& before, const SignUpState& after) {
                 return before.formz.confirmedPassword != after.formz.confirmedPassword;
             }},
        },
        SignUpForm::passwordConfirmInputKey,
        {QT_TRANSLATE_NOOP("corvane::SignUpForm", "Sign Up"), SignUpForm::signUpButtonKey, SignUpForm::progressIndicatorKey},
        Submitted{},
        [](const SignUpState& state) { return state.isSubmittable; },
    };
    return form;
}

} // namespace

SignUpForm::SignUpForm(std::shared_ptr<SignUpBloc> bloc, Router& router, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _form = std::make_unique<DeclaredForm<SignUpBloc>>(signUpForm(), _bloc, this, layout);
    layout->addWidget(buttonRow(router));
    presentMessages(*_bloc, this);
    setFocusProxy(_form->field(emailInputKey));
}

QWidget* SignUpForm::buttonRow(Router& router) {
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addWidget(_form->addSubmitButton(row), 1);
    buttons->addWidget(linkButton(tr("Login"), loginButtonKey, LoginPageRoute::location, router, row), 1);
    return row;
}

} // namespace corvane
