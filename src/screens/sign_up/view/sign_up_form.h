#pragma once

#include "screens/sign_up/bloc/sign_up_bloc.h"

#include <QWidget>
#include <memory>

namespace corvane {

class BusyButton;
class Router;
class TextField;

// The six fields and the button row, following the sign-up state.
class SignUpForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString emailInputKey = QStringLiteral("loginForm_emailInput_textField");
    static inline const QString displayNameInputKey = QStringLiteral("loginForm_displayNameInput_textField");
    static inline const QString firstNameInputKey = QStringLiteral("loginForm_firstNameInput_textField");
    static inline const QString lastNameInputKey = QStringLiteral("loginForm_lastNameInput_textField");
    static inline const QString passwordInputKey = QStringLiteral("loginForm_passwordInput_textField");
    static inline const QString passwordConfirmInputKey = QStringLiteral("loginForm_passwordConfirmInput_textField");
    static inline const QString signUpButtonKey = QStringLiteral("loginForm_continue_raisedButton");
    static inline const QString progressIndicatorKey = QStringLiteral("signUpForm_progressIndicator");
    static inline const QString loginButtonKey = QStringLiteral("signUpForm_login_textButton");

    SignUpForm(std::shared_ptr<SignUpBloc> bloc, Router& router, QWidget* parent = nullptr);

private:
    TextField* field(const QString& label, const QString& key, void (SignUpForm::*changed)(const QString&));
    QWidget* buttonRow(Router& router);
    void follow(const SignUpState& state);
    void followCheckedFields(const SignUpState& state);
    void followLocalFields(const SignUpState& state);

    void emailChanged(const QString& text) { _bloc->add(sign_up_event::EmailChanged{text}); }
    void displayNameChanged(const QString& text) { _bloc->add(sign_up_event::DisplayNameChanged{text}); }
    void firstNameChanged(const QString& text) { _bloc->add(sign_up_event::FirstNameChanged{text}); }
    void lastNameChanged(const QString& text) { _bloc->add(sign_up_event::LastNameChanged{text}); }
    void passwordChanged(const QString& text) { _bloc->add(sign_up_event::PasswordChanged{text}); }
    void confirmedPasswordChanged(const QString& text) { _bloc->add(sign_up_event::ConfirmedPasswordChanged{text}); }

    std::shared_ptr<SignUpBloc> _bloc;
    TextField* _email;
    TextField* _displayName;
    TextField* _firstName;
    TextField* _lastName;
    TextField* _password;
    TextField* _passwordConfirm;
    BusyButton* _signUpButton = nullptr;
    SignUpState _shown;
};

} // namespace corvane
