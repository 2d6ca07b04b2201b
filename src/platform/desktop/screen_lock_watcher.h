#pragma once

#include "platform/logging.h"

#include <QObject>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace corvane {

// Tells when the desktop session locks, and whether it is locked: a screen saver of the session bus
// turning active, or logind's lock of this login session. Where neither is present nothing is ever told.
class ScreenLockWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds answerDeadline{2000};

    explicit ScreenLockWatcher(QObject* parent = nullptr);

    // Returns at once: the answers of the screen savers and logind are awaited in the background.
    void start();
    bool isLocked() const { return _screenSaverActive || _loginSessionLocked; }

Q_SIGNALS:
    void locked();

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);
    void loginSessionLocked();
    void loginSessionUnlocked();

private:
    QCoro::Task<> askScreenSaver(QString service, QString path);
    QCoro::Task<> watchLoginSession();
    QCoro::Task<> askLoginSession(QString sessionPath);

    bool _screenSaverActive = false;
    bool _loginSessionLocked = false;
    Logger _log{"ScreenLockWatcher"};
};

} // namespace corvane
