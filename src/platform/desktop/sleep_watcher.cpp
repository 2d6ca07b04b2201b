#include "platform/desktop/sleep_watcher.h"

#include <QDBusConnection>

namespace corvane {

SleepWatcher::SleepWatcher(Bus bus, QObject* parent) : QObject(parent) {
    QDBusConnection connection = bus == Bus::system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    // Named by service, so that only logind is heard, never any other client of the bus.
    connection.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool goingToSleep) {
    if (!goingToSleep)
        Q_EMIT woke();
}

} // namespace corvane
