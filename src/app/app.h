#pragma once

#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"
#include "platform/dot_env.h"
#include "platform/logging.h"
#include "platform/net/service_reachability.h"
#include "platform/net/transfer_limits.h"
#include "platform/widgets/router.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/common/app_context.h"
#include "screens/common/utils/stream_to_listenable.h"

#include <QWidget>
#include <memory>

namespace corvane {

// The composition root: creates each long-lived member once, on first use, and shows the
// router's pages in the main window.
class ConnectionBanner;
class SessionGuard;

class App {
public:
    // storageService names the keychain entries and the file that keeps the window's place
    // (~/.config/corvane/<name>.ini); tests give each run its own, and shorter limits when they
    // wait for a request to run out of time.
    explicit App(const DotEnv& env, QString storageService = QStringLiteral("corvane"), TransferLimits limits = {},
                 KeychainDeadlines keychainDeadlines = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    AuthenticationRepository& authenticationRepository();
    UserRepository& userRepository();
    std::shared_ptr<AuthenticationBloc> authenticationBloc();
    Router& router();
    // What every page is built from.
    AppContext context();
    QWidget& window();
    void show();

private:
    std::optional<QString> redirect(const QString& target);
    std::optional<QString> redirectByState(const AuthenticationState& state);

    const DotEnv& _env;
    QString _storageService;
    TransferLimits _limits;
    KeychainDeadlines _keychainDeadlines;
    ServiceReachability _reachability;
    std::unique_ptr<AuthenticationRepository> _authenticationRepository;
    std::unique_ptr<UserRepository> _userRepository;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    std::unique_ptr<StreamToListenable> _refreshListenable;
    std::unique_ptr<Router> _router;
    std::unique_ptr<SessionGuard> _sessionGuard;
    std::unique_ptr<ConnectionBanner> _connectionBanner;
    std::unique_ptr<QWidget> _window;
    Logger _log{"App"};
};

} // namespace corvane
