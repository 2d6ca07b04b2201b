#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <QStringList>
#include <memory>

namespace corvane {

class AuthenticationRepository;
class Router;
class UserRepository;

// Who this client is to the services, and whom it admits.
struct AppPolicy {
    LoginRequestClientId loginClientId = LoginRequestClientId::corvane;
    SignUpRequestClientId signUpClientId = SignUpRequestClientId::corvane;
    QStringList acceptedRoles{QStringLiteral("VET")};
    QString appName = QStringLiteral("Corvane");
    // Whether the login page offers its shortcut links.
    bool showShortcuts = true;
};

// Everything a page may use, handed to each page as one piece; a page passes on only what a part of
// it uses. Messages reach the user through presentMessages, never through a page's own choice.
struct AppContext {
    AuthenticationRepository& authenticationRepository;
    UserRepository& userRepository;
    std::shared_ptr<AuthenticationBloc> authenticationBloc;
    Router& router;
    AppPolicy policy;
};

} // namespace corvane
