#pragma once

#include <QWidget>

namespace corvane {

class Router;

// Shown once the account exists: the user confirms the address next, then signs in.
class SignUpSuccessScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString goToLoginButtonKey = QStringLiteral("signUpSuccess_goToLogin_raisedButton");

    explicit SignUpSuccessScreen(Router& router, QWidget* parent = nullptr);
};

} // namespace corvane
