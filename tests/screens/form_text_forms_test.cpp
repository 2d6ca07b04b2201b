/*
 * Pins, character for character, the text that toString gives for the events and states of the
 * change-password, verify-email, login and sign-up forms. The tests build the values by hand,
 * without a page or a server, and pass them with their expected text to one shared helper. What
 * the texts show is part of what is checked: passwords come out masked or are left out, while
 * tokens, names and email addresses appear in full. An unset optional prints as null, and an
 * untouched input prints isPure: true.
 */
#include "screens/account_settings/bloc/change_password_dialog_bloc.h"
#include "screens/login/bloc/login_bloc.h"
#include "screens/sign_up/bloc/sign_up_bloc.h"
#include "screens/verify_email/bloc/verify_email_bloc.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Pairs a text already rendered by toString with the literal it must equal. The QString is held by
// value, so a case can be filled from a temporary.
struct TextFormCase {
    QString actual;
    const char* expected;
};

// Compares with EXPECT, so one wrong text does not hide the ones after it. Failures are reported
// at the line inside this helper, so the printed pair of strings is what tells which case went
// wrong.
void expectAll(std::initializer_list<TextFormCase> cases) {
    for (const TextFormCase& c : cases)
        EXPECT_EQ(c.actual.toStdString(), c.expected);
}

// Fed to the password events and to most password inputs here. As none of the expected texts
// contains it, a toString that began to print a password would break a comparison.
const QString secret = QStringLiteral("Secret12");

} // namespace

TEST(FormTextForms, ChangePassword) {
    namespace e = change_password_dialog_event;
    // The expected text for this state names neither the three inputs nor their values. It must
    // differ from the text of a fresh state in isValid alone.
    ChangePasswordDialogState typed;
    typed.currentPassword = PasswordInput::dirty(secret);
    typed.newPassword = PasswordInput::dirty(secret);
    typed.confirmPassword = ConfirmPasswordInput::dirty(secret, secret);
    // Set by hand because assigning inputs to a plain state runs no validation.
    typed.isValid = true;
    // Copied after the inputs and isValid are set, so the failure text still reads isValid: true.
    // A failed submission does not by itself make the form invalid.
    ChangePasswordDialogState refused = typed;
    refused.status = SubmissionStatus::failure;
    refused.errorMessage = QStringLiteral("Failed to change password");
    // An empty errorMessage prints as null, and one that is set prints without quotes.
    expectAll({
        {toString(ChangePasswordDialogEvent(e::CurrentPasswordChanged{secret})),
         "ChangePasswordDialogEvent.currentPasswordChanged(currentPassword: hidden)"},
        {toString(ChangePasswordDialogEvent(e::NewPasswordChanged{secret})),
         "ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)"},
        {toString(ChangePasswordDialogEvent(e::ConfirmPasswordChanged{secret})),
         "ChangePasswordDialogEvent.confirmPasswordChanged(confirmPassword: hidden)"},
        {toString(ChangePasswordDialogState{}),
         "ChangePasswordDialogState(status: SubmissionStatus.initial, isValid: false, errorMessage: null)"},
        {toString(typed), "ChangePasswordDialogState(status: SubmissionStatus.initial, isValid: true, errorMessage: null)"},
        {toString(refused),
         "ChangePasswordDialogState(status: SubmissionStatus.failure, isValid: true, errorMessage: Failed to change password)"},
    });
}

TEST(FormTextForms, VerifyEmail) {
    namespace e = verify_email_event;
    VerifyEmailState typed;
    typed.token = VerifyTokenInput::dirty(QStringLiteral("abc"));
    // The copy keeps the token abc, so the last case shows a dirty input next to an error. The
    // token is printed as it is, unlike the passwords of the other forms.
    VerifyEmailState refused = typed;
    refused.status = SubmissionStatus::failure;
    refused.errorMessage = QStringLiteral("Failed to verify email");
    expectAll({
        {toString(VerifyEmailEvent(e::TokenChanged{QStringLiteral("abc")})), "VerifyEmailEvent.tokenChanged(token: abc)"},
        {toString(VerifyEmailEvent(e::Submitted{})), "VerifyEmailEvent.submitted()"},
        {toString(VerifyEmailState{}),
         "VerifyEmailState(status: SubmissionStatus.initial, errorMessage: null, token: VerifyTokenInput(value: , isPure: true))"},
        {toString(refused), "VerifyEmailState(status: SubmissionStatus.failure, errorMessage: Failed to verify email, "
                            "token: VerifyTokenInput(value: abc, isPure: false))"},
    });
}

TEST(FormTextForms, Login) {
    // The password is filled in as well, yet the text gives PasswordInput an isPure flag and no
    // value. The email prints both.
    LoginState typed;
    typed.email = LoginEmail::dirty(QStringLiteral("vet@x.org"));
    typed.password = PasswordInput::dirty(secret);
    typed.isValid = true;
    typed.status = SubmissionStatus::failure;
    typed.errorMessage = QStringLiteral("Invalid credentials");
    expectAll({
        {toString(LoginState{}), "LoginState(status: SubmissionStatus.initial, errorMessage: null, email: LoginEmail(value: , "
                                 "isPure: true), password: PasswordInput(isPure: true), isValid: false)"},
        {toString(typed), "LoginState(status: SubmissionStatus.failure, errorMessage: Invalid credentials, email: "
                          "LoginEmail(value: vet@x.org, isPure: false), password: PasswordInput(isPure: false), isValid: true)"},
    });
}

TEST(FormTextForms, SignUp) {
    namespace e = sign_up_event;
    // lastName and confirmedPassword are left alone on purpose: the long text then shows pure and
    // dirty inputs side by side, with an empty value printed as nothing after the colon.
    // isSubmittable is also printed, although it is not assigned here.
    SignUpState typed;
    typed.formz.email = SignUpEmail::dirty(QStringLiteral("vet@x.org"));
    typed.formz.displayName = SignUpDisplayNameInput::dirty(QStringLiteral("drvet"));
    typed.formz.firstName = NameInput::dirty(QStringLiteral("Vera"));
    typed.formz.password = PasswordInput::dirty(secret);
    // One of the two availability errors is set and the other left empty, and likewise one of the
    // two checking flags, so a text that swapped email and display name would not match.
    typed.emailError = SignUpEmailValidationError::inUse;
    typed.isDisplayNameChecking = true;
    typed.status = SubmissionStatus::failure;
    typed.errorMessage = QStringLiteral("Email already exists");
    expectAll({
        {toString(SignUpEvent(e::EmailChanged{QStringLiteral("a@b.c")})), "SignUpEvent.emailChanged(email: a@b.c)"},
        {toString(SignUpEvent(e::DisplayNameChanged{QStringLiteral("dn")})), "SignUpEvent.displayNameChanged(displayName: dn)"},
        {toString(SignUpEvent(e::FirstNameChanged{QStringLiteral("F")})), "SignUpEvent.firstNameChanged(firstName: F)"},
        {toString(SignUpEvent(e::LastNameChanged{QStringLiteral("L")})), "SignUpEvent.lastNameChanged(lastName: L)"},
        {toString(SignUpEvent(e::PasswordChanged{secret})), "SignUpEvent.passwordChanged(password: ***)"},
        {toString(SignUpEvent(e::ConfirmedPasswordChanged{secret})),
         "SignUpEvent.confirmedPasswordChanged(confirmedPassword: ***)"},
        {toString(SignUpEvent(e::Submitted{})), "SignUpEvent.submitted()"},
        {toString(typed),
         "SignUpState(status: SubmissionStatus.failure, errorMessage: Email already exists, formz: SignUpFormz(email: "
         "SignUpEmail(value: vet@x.org, isPure: false), displayName: SignUpDisplayNameInput(value: drvet, isPure: false), "
         "firstName: NameInput(value: Vera, isPure: false), lastName: NameInput(value: , isPure: true), password: "
         "PasswordInput(isPure: false), confirmedPassword: PasswordConfirmInput(isPure: true)), emailError: "
         "SignUpEmailValidationError.inUse, isEmailChecking: false, displayNameError: null, isDisplayNameChecking: true, "
         "isSubmittable: false)"},
    });
}
