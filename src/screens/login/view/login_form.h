#pragma once

#include "screens/common/forms/form_fields.h"
#include "screens/login/bloc/login_bloc.h"

#include <QWidget>
#include <memory>

namespace corvane {

class Router;

// The two fields and the button row, following the login state.
class LoginForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString emailInputKey = QStringLiteral("loginForm_emailInput_textField");
    static inline const QString passwordInputKey = QStringLiteral("loginForm_passwordInput_textField");
    static inline const QString loginButtonKey = QStringLiteral("loginForm_continue_raisedButton");
    static inline const QString progressIndicatorKey = QStringLiteral("loginForm_progressIndicator");
    static inline const QString signUpButtonKey = QStringLiteral("loginForm_signUp_textButton");
    static inline const QString verifyEmailButtonKey = QStringLiteral("loginForm_verifyEmail_textButton");

    LoginForm(std::shared_ptr<LoginBloc> bloc, Router& router, bool showShortcuts,
              QWidget* parent = nullptr);

    // Fills in the email of a vet signed out unasked, so that only the password is typed again.
    void keepEmail(const QString& email);

private:
    QWidget* buttonRow(Router& router, bool showShortcuts);

    std::shared_ptr<LoginBloc> _bloc;
    std::unique_ptr<DeclaredForm<LoginBloc>> _form;
};

} // namespace corvane
