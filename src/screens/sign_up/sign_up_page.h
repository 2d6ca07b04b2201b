#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "platform/widgets/form_page.h"
#include "screens/sign_up/bloc/sign_up_bloc.h"

#include <memory>

class QStackedWidget;

namespace corvane {

class Router;

// Registers a new account; shows the success screen once it exists.
class SignUpPage : public FormPage {
    Q_OBJECT
public:
    static inline const QString pageKey = QStringLiteral("signUpPage");

    SignUpPage(SignUpRequestClientId clientId, AuthenticationRepository& authenticationRepository, Router& router,
               QWidget* parent = nullptr);

    const std::shared_ptr<SignUpBloc>& bloc() const { return _bloc.shared(); }

private:
    OwnedBloc<SignUpBloc> _bloc;
    QStackedWidget* _content;
};

} // namespace corvane
