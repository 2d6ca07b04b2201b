#include "app/app.h"

#include "app/app_routes.h"
#include "app/app_window.h"
#include "screens/session/connection_banner.h"
#include "screens/session/session_guard.h"
#include "platform/net/proxy_logins.h"
#include "platform/overloaded.h"
#include "platform/widgets/proxy_login_dialog.h"

#include <QSettings>
#include <QShortcut>

namespace corvane {

using namespace authentication_state;

App::App(const DotEnv& env, QString storageService, TransferLimits limits, KeychainDeadlines keychainDeadlines)
    : _env(env), _storageService(std::move(storageService)), _limits(limits), _keychainDeadlines(keychainDeadlines) {}

// The window comes back where it was left.
App::~App() {
    _sessionGuard.reset();
    _connectionBanner.reset();
    if (_window)
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("corvane"), _storageService)
            .setValue(QStringLiteral("window/geometry"), _window->saveGeometry());
}

AuthenticationRepository& App::authenticationRepository() {
    if (!_authenticationRepository) {
        _authenticationRepository =
            std::make_unique<AuthenticationRepository>(_env.requireAddress(QStringLiteral("AUTH_API_URL")),
                                                       SecureStorage(_storageService, _keychainDeadlines), _limits);
        _authenticationRepository->reportReachability(_reachability);
    }
    return *_authenticationRepository;
}

UserRepository& App::userRepository() {
    if (!_userRepository) {
        _userRepository =
            std::make_unique<UserRepository>(authenticationRepository(), _env.requireAddress(QStringLiteral("USER_API_URL")),
                                             _limits);
        _userRepository->reportReachability(_reachability);
    }
    return *_userRepository;
}

std::shared_ptr<AuthenticationBloc> App::authenticationBloc() {
    if (!_authenticationBloc)
        _authenticationBloc =
            std::make_shared<AuthenticationBloc>(authenticationRepository(), userRepository(), DashboardPageRoute::location);
    return _authenticationBloc;
}

Router& App::router() {
    if (!_router) {
        std::vector<Route> routes = appRoutes(*this);
        const QString initialLocation = SplashPageRoute::location;
        _refreshListenable = std::make_unique<StreamToListenable>(std::vector<const BlocBase*>{authenticationBloc().get()});
        _router = std::make_unique<Router>(std::move(routes), initialLocation,
                                           [this](const QString& target) { return redirect(target); });
        QObject::connect(_refreshListenable.get(), &StreamToListenable::changed, _router.get(), &Router::refresh);
    }
    return *_router;
}

AppContext App::context() {
    return {authenticationRepository(), userRepository(), authenticationBloc(), router(), AppPolicy{}};
}

QWidget& App::window() {
    if (!_window) {
        authenticationRepository();
        userRepository();
        const SessionGuardSettings guardSettings = SessionGuardSettings::from(_env);
        Router& appRouter = router();
        _sessionGuard = std::make_unique<SessionGuard>(guardSettings, authenticationBloc(), appRouter);
        _connectionBanner =
            std::make_unique<ConnectionBanner>(_reachability, appRouter, authenticationBloc(), _limits);
        _window = std::make_unique<AppWindow>(appRouter.view());
        _window->setObjectName(QStringLiteral("mainWindow"));
        _window->setWindowTitle(QStringLiteral("Corvane"));
        _window->setMinimumSize(800, 600);
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("corvane"), _storageService);
        if (!_window->restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray()))
            _window->resize(1024, 720);
        // Quits from anywhere, a dialog included, the way closing the window does; the window owns it.
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), _window.get(), _window.get(), &QWidget::close, Qt::ApplicationShortcut);
        // A proxy's question for a login is the vet's to answer, over whatever page shows.
        QObject::connect(&ProxyLogins::instance(), &ProxyLogins::loginWanted, _window.get(),
                         [window = _window.get()](const QByteArray& proxy) { ProxyLoginDialog::open(proxy, window); });
        appRouter.start();
    }
    return *_window;
}

void App::show() { window().show(); }

std::optional<QString> App::redirect(const QString& target) {
    if (const Route* route = router().route(target); route && route->shownInEveryAuthenticationState) {
        _log.finest(QStringLiteral("Stop \"auth-redirect\", because navigating to SignUp or VerifyEmail Page."));
        return std::nullopt;
    }
    const AuthenticationState state = authenticationBloc()->state();
    _log.info(QStringLiteral("AuthenticationState: ") + toString(state));
    const std::optional<QString> result = redirectByState(state);
    _log.info(QStringLiteral("redirectPath: ") + result.value_or(QStringLiteral("null")));
    return result;
}

std::optional<QString> App::redirectByState(const AuthenticationState& state) {
    return std::visit(
        Overloaded{
            [this](const Initial&) -> std::optional<QString> {
                const QString currentRoute = router().location().isEmpty() ? DashboardPageRoute::location : router().location();
                _log.info(QStringLiteral("currentRoute: ") + currentRoute);
                authenticationBloc()->add(FetchUserFromSharedPrefs{currentRoute, false});
                return std::nullopt;
            },
            [this](const Loading&) -> std::optional<QString> {
                _log.info(QStringLiteral("loading state, redirecting to splash"));
                return SplashPageRoute::location;
            },
            [this](const AuthenticatedByToken& s) -> std::optional<QString> {
                if (s.previousRoute.isEmpty()) {
                    _log.shout(QStringLiteral("previousRoute is empty"));
                    return std::nullopt;
                }
                _log.info(QStringLiteral("Authenticated by token, redirecting to previous route: ") + s.previousRoute);
                authenticationBloc()->add(GotRedirectedAfterLogin{});
                return s.previousRoute;
            },
            [this](const AuthenticatedByLogin&) -> std::optional<QString> {
                _log.info(QStringLiteral("Authenticated by login, redirecting to dashboard"));
                authenticationBloc()->add(GotRedirectedAfterLogin{});
                return DashboardPageRoute::location;
            },
            [this](const Unauthenticated&) -> std::optional<QString> {
                _log.info(QStringLiteral("Unauthenticated state, redirecting to login page"));
                return LoginPageRoute::location;
            },
            [](const Authenticated&) -> std::optional<QString> { return std::nullopt; },
        },
        state);
}

} // namespace corvane
