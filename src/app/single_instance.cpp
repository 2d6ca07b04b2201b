#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Long enough for a start that holds the lock but is not listening yet.
constexpr auto answerTimeout = 5s;
// A connection that has not sent its request by then is dropped.
constexpr auto requestTimeout = 1s;

QString runtimePath(const QString& fileName) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(fileName);
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), _socketPath(runtimePath(name + QStringLiteral(".socket"))),
      _lock(runtimePath(name + QStringLiteral(".lock"))) {
    // Only a holder that no longer runs leaves a stale lock; age says nothing about a window left open.
    _lock.setStaleLockTime(0);
}

SingleInstance::Role SingleInstance::claim() {
    if (_lock.tryLock(0)) {
        listen();
        return Role::first;
    }
    if (_lock.error() != QLockFile::LockFailedError) {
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
            throw SingleInstanceException(QStringLiteral("Corvane is already running but does not answer."));
        QThread::msleep(50);
    }
    socket.write(showRequest.data(), showRequest.size());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        throw SingleInstanceException(QStringLiteral("Corvane is already running but does not answer."));
    socket.disconnectFromServer();
    _log.info(QStringLiteral("Corvane is already running; asked it to show its window"));
}

} // namespace corvane
