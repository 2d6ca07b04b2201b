#pragma once

#include "platform/dot_env.h"
#include "platform/logging.h"
#include "platform/router.h"
#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"

#include <QMainWindow>
#include <memory>

namespace corvane {

// The composition root: creates each long-lived member once, on first use, and shows the
// router's pages in the main window.
class App {
public:
    explicit App(const DotEnv& env);

    AuthenticationRepository& authenticationRepository();
    UserRepository& userRepository();
    Router& router();
    QMainWindow& window();
    void show();

private:
    std::optional<QString> redirect(const QString& target) const;

    const DotEnv& _env;
    std::unique_ptr<AuthenticationRepository> _authenticationRepository;
    std::unique_ptr<UserRepository> _userRepository;
    std::unique_ptr<QMainWindow> _window;
    std::unique_ptr<Router> _router;
    Logger _log{"App"};
};

} // namespace corvane
