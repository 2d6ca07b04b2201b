#pragma once

#include "screens/common/forms/form_fields.h"
#include "screens/sign_up/bloc/sign_up_bloc.h"

#include <QWidget>
#include <memory>

namespace corvane {

class Router;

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
    QWidget* buttonRow(Router& router);

    std::shared_ptr<SignUpBloc> _bloc;
    std::unique_ptr<DeclaredForm<SignUpBloc>> _form;
};

} // namespace corvane
