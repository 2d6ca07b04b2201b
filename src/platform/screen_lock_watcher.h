#pragma once

#include "platform/logging.h"

#include <QObject>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace corvane {

// Tells when the desktop session locks: a screen saver of the session bus turning active, or logind's
// lock of this login session. Where neither is present nothing is ever told.
class ScreenLockWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds answerDeadline{2000};

    explicit ScreenLockWatcher(QObject* parent = nullptr);

    // Returns at once: logind's answer is awaited in the background.
    void start();

Q_SIGNALS:
    void locked();

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);
    void loginSessionLocked();

private:
    QCoro::Task<> watchLoginSession();

    Logger _log{"ScreenLockWatcher"};
};

} // namespace corvane
