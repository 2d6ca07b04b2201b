/*
 * Gathers the lock state from two sources: screen savers on the session bus and logind's session
 * on the system bus. For both, the code first subscribes to changes and then asks for the present
 * state, so a lock falling between the two is heard. Each source has its own flag, which isLocked
 * joins, and each report of a lock emits locked. Reports are not merged, so receivers must bear
 * hearing of one lock more than once.
 */
#include "platform/desktop/screen_lock_watcher.h"

#include "platform/desktop/call_answered.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>

namespace corvane {
namespace {

// The service name serves as the interface name as well. The same service is listed under two
// paths; a path or service that is absent merely leaves its question with an error for an answer.
struct ScreenSaver {
    const char* service;
    const char* path;
};

// Named by service, so that only the owner of that name is heard, never any other client of the bus.
constexpr ScreenSaver screenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
};

const QString login1Service = QStringLiteral("org.freedesktop.login1");

} // namespace

ScreenLockWatcher::ScreenLockWatcher(QObject* parent) : QObject(parent) {}

void ScreenLockWatcher::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const ScreenSaver& saver : screenSavers) {
        // The slots are found by their names at run time, here and for logind below, so renaming
        // one without its SLOT text still compiles but no longer connects.
        bus.connect(QLatin1String(saver.service), QLatin1String(saver.path), QLatin1String(saver.service),
                    QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
        // A QCoro task runs at once up to its first wait and goes on after the returned task is
        // dropped, so the three questions are under way together.
        askScreenSaver(QLatin1String(saver.service), QLatin1String(saver.path));
    }
    watchLoginSession();
}

// A screen locked before the start counts as much as one that locks later, whichever ends first: this
// answer or a sign-in.
QCoro::Task<> ScreenLockWatcher::askScreenSaver(QString service, QString path) {
    // The watcher may be deleted before the answer comes; self is then null and the answer is
    // dropped.
    const QPointer<ScreenLockWatcher> self = this;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetActive"));
    CallAnswered answering(QDBusConnection::sessionBus().asyncCall(call, static_cast<int>(answerDeadline.count())));
    const QDBusMessage reply = co_await answering;
    // Just a true answer is passed on. An error or a false leaves the flag as it is.
    if (self && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        reply.arguments().front().toBool())
        screenSaverActiveChanged(true);
}

QCoro::Task<> ScreenLockWatcher::watchLoginSession() {
    const QPointer<ScreenLockWatcher> self = this;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        _log.fine(QStringLiteral("No system bus; the login session's lock is not watched"));
        co_return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(login1Service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    // The method takes a 32-bit unsigned number, while applicationPid gives a 64-bit one; without
    // the cast the call's signature would not match.
    call << static_cast<uint>(QCoreApplication::applicationPid());
    CallAnswered answering(bus.asyncCall(call, static_cast<int>(answerDeadline.count())));
    const QDBusMessage reply = co_await answering;
    if (!self)
        co_return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        _log.fine(QStringLiteral("No login session from logind; its lock is not watched"));
        co_return;
    }
    // Subscribing to this one path keeps the locks of other login sessions out.
    const QString sessionPath = reply.arguments().front().value<QDBusObjectPath>().path();
    bus.connect(login1Service, sessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), this,
                SLOT(loginSessionLocked()));
    bus.connect(login1Service, sessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"), this,
                SLOT(loginSessionUnlocked()));
    askLoginSession(sessionPath);
}

QCoro::Task<> ScreenLockWatcher::askLoginSession(QString sessionPath) {
    const QPointer<ScreenLockWatcher> self = this;
    QDBusMessage call = QDBusMessage::createMethodCall(login1Service, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    CallAnswered answering(QDBusConnection::systemBus().asyncCall(call, static_cast<int>(answerDeadline.count())));
    const QDBusMessage reply = co_await answering;
    // Properties.Get wraps its value in a variant, which has to be opened before toBool can read
    // it.
    if (self && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        reply.arguments().front().value<QDBusVariant>().variant().toBool())
        loginSessionLocked();
}

void ScreenLockWatcher::screenSaverActiveChanged(bool active) {
    // Set before the signal, so that a receiver asking isLocked gets true. A screen saver turning
    // inactive changes the flag without a signal.
    _screenSaverActive = active;
    if (active)
        Q_EMIT locked();
}

void ScreenLockWatcher::loginSessionLocked() {
    _loginSessionLocked = true;
    Q_EMIT locked();
}

// Silent by design of the interface: an unlock is seen through isLocked.
void ScreenLockWatcher::loginSessionUnlocked() { _loginSessionLocked = false; }

} // namespace corvane
