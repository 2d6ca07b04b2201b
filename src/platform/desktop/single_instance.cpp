#include "platform/desktop/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane {
namespace {

// Shown to the user in their language by the start-up that fails with it.
constexpr const char* notAnswering = QT_TRANSLATE_NOOP("Main", "Corvane is already running but does not answer.");

using namespace std::chrono_literals;

// Long enough for a start that holds the lock but is not listening yet.
constexpr auto answerTimeout = 5s;
// A connection that has not sent its request by then is dropped.
constexpr auto requestTimeout = 1s;

// What a Unix socket's address holds, less its terminating zero.
constexpr qsizetype maxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 1;

// A real folder, not a link, that only this user can enter.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// The session's runtime folder as set; Qt would put another in its place, in the shared temporary folder.
QString sessionRuntimeFolder() { return QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")); }

// A folder of this user's own in their cache; nothing if the one there is not private.
QString privateCacheFolder(const QString& name) {
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                             .filePath(name + QStringLiteral("-instance"));
    if (!QDir::isAbsolutePath(path))
        return {};
    QDir().mkpath(QFileInfo(path).path());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path) ? path : QString();
}

bool socketPathFits(const QString& folder, const QString& name) {
    return QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".socket"))).size() <= maxSocketPathBytes;
}

// Where the lock and the socket go: never the working folder, never a path others could have made first.
QString instanceFolder(const QString& name) {
    const QString runtime = sessionRuntimeFolder();
    if (isPrivateFolder(runtime) && socketPathFits(runtime, name))
        return runtime;
    const QString fallback = privateCacheFolder(name);
    return !fallback.isEmpty() && socketPathFits(fallback, name) ? fallback : QString();
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString folder = instanceFolder(name);
    if (folder.isEmpty())
        return;
    _socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
    _lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock")));
    // Only a holder that no longer runs leaves a stale lock; age says nothing about a window left open.
    _lock->setStaleLockTime(0);
}

SingleInstance::Role SingleInstance::claim() {
    if (!_lock) {
        _log.warning(QStringLiteral("No private folder for the instance lock, so this start runs on alone"));
        return Role::first;
    }
    if (_lock->tryLock(0)) {
        listen();
        return Role::first;
    }
    if (_lock->error() != QLockFile::LockFailedError) {
        _log.warning(QStringLiteral("Cannot take the instance lock, so this start runs on alone"));
        return Role::first;
    }
    askToShow();
    return Role::another;
}

void SingleInstance::listen() {
    // A holder that was killed leaves its socket file behind.
    QLocalServer::removeServer(_socketPath);
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server.listen(_socketPath)) {
        _log.warning(QStringLiteral("Cannot listen for further starts: ") + _server.errorString());
        return;
    }
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = _server.nextPendingConnection())
            serve(connection);
    });
}

void SingleInstance::serve(QLocalSocket* connection) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    QTimer::singleShot(requestTimeout, connection, [connection] { connection->abort(); });
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
        if (connection->bytesAvailable() < showRequest.size())
            return;
        if (connection->read(showRequest.size()) == showRequest) {
            _log.info(QStringLiteral("Another start asked to show the window"));
            Q_EMIT showRequested();
        } else {
            _log.warning(QStringLiteral("Ignored an unknown request from another start"));
        }
        connection->abort();
    });
}

void SingleInstance::askToShow() {
    const QDeadlineTimer deadline(answerTimeout);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            throw SingleInstanceException(QString::fromLatin1(notAnswering));
        QThread::msleep(50);
    }
    socket.write(showRequest.data(), showRequest.size());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        throw SingleInstanceException(QString::fromLatin1(notAnswering));
    socket.disconnectFromServer();
    _log.info(QStringLiteral("Corvane is already running; asked it to show its window"));
}

} // namespace corvane
