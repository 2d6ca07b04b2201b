#include "app/app.h"

#include "app/app_routes.h"

namespace corvane {

App::App(const DotEnv& env) : _env(env) {}

AuthenticationRepository& App::authenticationRepository() {
    if (!_authenticationRepository)
        _authenticationRepository =
            std::make_unique<AuthenticationRepository>(_env.require(QStringLiteral("AUTH_API_URL")));
    return *_authenticationRepository;
}

UserRepository& App::userRepository() {
    if (!_userRepository)
        _userRepository =
            std::make_unique<UserRepository>(authenticationRepository(), _env.require(QStringLiteral("USER_API_URL")));
    return *_userRepository;
}

Router& App::router() {
    if (!_router) {
        _router = std::make_unique<Router>(appRoutes(), SplashPageRoute::location,
                                           [this](const QString& target) { return redirect(target); });
    }
    return *_router;
}

QMainWindow& App::window() {
    if (!_window) {
        authenticationRepository();
        userRepository();
        _window = std::make_unique<QMainWindow>();
        _window->setObjectName(QStringLiteral("mainWindow"));
        _window->setWindowTitle(QStringLiteral("Corvane"));
        _window->setMinimumSize(800, 600);
        _window->resize(1024, 720);
        _window->setCentralWidget(router().view());
        router().start();
    }
    return *_window;
}

void App::show() { window().show(); }

std::optional<QString> App::redirect(const QString&) const { return std::nullopt; }

} // namespace corvane
