#pragma once

#include "screens/common/forms/form_fields.h"
#include "screens/verify_email/bloc/verify_email_bloc.h"

#include <QWidget>
#include <memory>

namespace corvane {

class Router;

// The token field and the buttons, following the verification state.
class VerifyEmailForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString tokenInputKey = QStringLiteral("verifyEmailForm_tokenInput_textField");
    static inline const QString verifyButtonKey = QStringLiteral("verifyEmailForm_verifyElevatedButton");
    static inline const QString progressIndicatorKey = QStringLiteral("verifyEmailForm_progressIndicator");
    static inline const QString signInButtonKey = QStringLiteral("verifyEmailForm_signIn_textButton");
    static inline const QString signUpButtonKey = QStringLiteral("verifyEmailForm_signUp_textButton");

    VerifyEmailForm(std::shared_ptr<VerifyEmailBloc> bloc, Router& router, QWidget* parent = nullptr);

private:
    QWidget* buttonRow(Router& router);

    std::shared_ptr<VerifyEmailBloc> _bloc;
    Router& _router;
    std::unique_ptr<DeclaredForm<VerifyEmailBloc>> _form;
};

} // namespace corvane
