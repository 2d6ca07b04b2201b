#include "app/app.h"

#include "app/app_routes.h"

namespace corvane {

App::App(const DotEnv& env) : _env(env) {}

Router& App::router() {
    if (!_router) {
        _router = std::make_unique<Router>(appRoutes(), SplashPageRoute::location,
                                           [this](const QString& target) { return redirect(target); });
    }
    return *_router;
}

QMainWindow& App::window() {
    if (!_window) {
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
