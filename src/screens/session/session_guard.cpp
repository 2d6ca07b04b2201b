/*
 * Reads the sign-out settings and turns idle time, waking and screen locks into logout requests.
 * The constructor creates only the watchers that the settings ask for, then followAuthentication()
 * starts or stops the idle monitor with each change of the authentication state. Both reasons end
 * in signOut(), where _signingOut is raised; it stays so until a state without a user arrives,
 * which keeps one sign-out from being requested twice.
 */
#include "screens/session/session_guard.h"

#include "screens/session/idle_warning.h"
#include "platform/desktop/screen_lock_watcher.h"
#include "platform/desktop/sleep_watcher.h"
#include "platform/desktop/idle_monitor.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <cmath>

namespace corvane {
namespace {

// Longer than anyone works, and short enough to count in milliseconds without overflow.
constexpr double longestIdleMinutes = 1'000'000;

std::optional<std::chrono::milliseconds> idlePeriodFrom(const DotEnv& env) {
    const QString key = QString::fromLatin1(SessionGuardSettings::idleKey);
    const std::optional<QString> value = env.value(key);
    if (!value)
        return SessionGuardSettings{}.idlePeriod;
    static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const double minutes = decimal.match(*value).hasMatch() ? value->toDouble() : -1;
    if (minutes == 0)
        return std::nullopt;
    // The range is tested before the multiplication is rounded, so llround() cannot overflow. 0.5
    // gives 30000 ms; 0.000001 gives 0.06 ms, which rounds to 0 and is refused like a malformed
    // value.
    const auto period = std::chrono::milliseconds(minutes > 0 && minutes <= longestIdleMinutes ? std::llround(minutes * 60'000) : 0);
    if (period <= std::chrono::milliseconds::zero())
        throw EnvFileException(key + QStringLiteral(" must be a number of minutes, such as 15 or 0.5, or 0 to never sign "
                                                    "out for being idle; found \"") +
                               *value + QStringLiteral("\""));
    return period;
}

bool screenLockFrom(const DotEnv& env) {
    const QString key = QString::fromLatin1(SessionGuardSettings::screenLockKey);
    const QString value = env.value(key).value_or(QStringLiteral("false"));
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EnvFileException(key + QStringLiteral(" must be true or false; found \"") + value + QStringLiteral("\""));
}

// Rejecting ends a dialog as Cancel does, so nothing half entered is accepted. Hidden dialogs are
// skipped.
void closeDialogsWithoutActing() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace

SessionGuardSettings SessionGuardSettings::from(const DotEnv& env) { return {idlePeriodFrom(env), screenLockFrom(env)}; }

SessionGuard::SessionGuard(const SessionGuardSettings& settings, std::shared_ptr<AuthenticationBloc> authenticationBloc,
                           Router& router, QObject* parent)
    : QObject(parent), _authenticationBloc(std::move(authenticationBloc)) {
    if (settings.idlePeriod) {
        _idleMonitor = new IdleMonitor(*settings.idlePeriod, this);
        _idleWarning = std::make_unique<IdleWarning>(router);
        connect(_idleMonitor, &IdleMonitor::warningStarted, _idleWarning.get(), &IdleWarning::show);
        connect(_idleMonitor, &IdleMonitor::secondsLeftChanged, _idleWarning.get(), &IdleWarning::count);
        connect(_idleMonitor, &IdleMonitor::warningEnded, _idleWarning.get(), &IdleWarning::hide);
        // A press through a screen reader's action is no input to the monitor, so the idle period
        // is started afresh by hand.
        connect(_idleWarning.get(), &IdleWarning::stayRequested, _idleMonitor, [this] {
            _idleMonitor->stop();
            _idleMonitor->start();
        });
        connect(_idleMonitor, &IdleMonitor::expired, this, [this] { signOut(SignOutReason::idle); });
        // The period may have run out during sleep, so the monitor is asked to check on waking.
        connect(new SleepWatcher(SleepWatcher::Bus::system, this), &SleepWatcher::woke, _idleMonitor, &IdleMonitor::checkNow);
    }
    if (settings.signOutWhenScreenLocks) {
        _screenLock = new ScreenLockWatcher(this);
        connect(_screenLock, &ScreenLockWatcher::locked, this, [this] {
            if (isSignedIn())
                signOut(SignOutReason::screenLocked);
        });
        _screenLock->start();
    }
    connect(_authenticationBloc.get(), &BlocBase::stateChanged, this, &SessionGuard::followAuthentication);
    // A user already signed in causes no state change, so the present state is taken up here,
    // after the watchers exist.
    followAuthentication();
}

// Defined here because the header only declares IdleWarning, and unique_ptr needs the complete
// type to delete it.
SessionGuard::~SessionGuard() = default;

bool SessionGuard::isSignedIn() const { return signedInUserOf(_authenticationBloc->state()).has_value(); }

// A sign-in that ends behind a locked screen is signed out as the lock would have.
void SessionGuard::followAuthentication() {
    const bool signedIn = isSignedIn();
    // Only a state without a user ends the sign-out. Until then, changes with the user still
    // present neither restart the monitor nor ask for a second logout.
    if (!signedIn)
        _signingOut = false;
    else if (_screenLock && _screenLock->isLocked() && !_signingOut)
        signOut(SignOutReason::screenLocked);
    if (!_idleMonitor)
        return;
    if (signedIn && !_signingOut)
        _idleMonitor->start();
    else
        _idleMonitor->stop();
}

void SessionGuard::signOut(SignOutReason reason) {
    // Raised before the steps below, so that a state change they lead to does not start the
    // monitor again.
    _signingOut = true;
    _log.info(reason == SignOutReason::idle ? QStringLiteral("Signing out: no input for the whole idle period")
                                            : QStringLiteral("Signing out: the screen locked"));
    if (_idleMonitor)
        _idleMonitor->stop();
    // Hidden before the dialogs close, since its bar may lie on one of them.
    if (_idleWarning)
        _idleWarning->hide();
    closeDialogsWithoutActing();
    _authenticationBloc->add(LogoutRequested{reason});
}

} // namespace corvane
