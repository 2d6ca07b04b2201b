#pragma once

#include "platform/dot_env.h"
#include "platform/logging.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace corvane {

class IdleMonitor;
class IdleWarning;
class Router;
class ScreenLockWatcher;

// When a signed-in user is signed out without asking, on a computer that several people share.
struct SessionGuardSettings {
    static constexpr const char* idleKey = "IDLE_SIGN_OUT_MINUTES";
    static constexpr const char* screenLockKey = "SIGN_OUT_WHEN_SCREEN_LOCKS";

    // Absent: never for being idle.
    std::optional<std::chrono::milliseconds> idlePeriod = std::chrono::minutes(15);
    bool signOutWhenScreenLocks = false;

    // A value that is not one of these settings is an EnvFileException naming its key.
    static SessionGuardSettings from(const DotEnv& env);
};

// Signs the user out, as the sign-out button does, after a period without input (with a warning
// first) or when the screen locks, and closes any dialog open then; the login page that follows says
// why. Watches only while a user is signed in.
class SessionGuard : public QObject {
    Q_OBJECT
public:
    SessionGuard(const SessionGuardSettings& settings, std::shared_ptr<AuthenticationBloc> authenticationBloc,
                 Router& router, QObject* parent = nullptr);
    ~SessionGuard() override;

private:
    bool isSignedIn() const;
    void followAuthentication();
    void signOut(SignOutReason reason);

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    IdleMonitor* _idleMonitor = nullptr;
    ScreenLockWatcher* _screenLock = nullptr;
    bool _signingOut = false;
    std::unique_ptr<IdleWarning> _idleWarning;
    Logger _log{"SessionGuard"};
};

} // namespace corvane
