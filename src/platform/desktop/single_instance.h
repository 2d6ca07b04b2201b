#pragma once

#include "platform/exception.h"
#include "platform/logging.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace corvane {

class SingleInstanceException : public Exception {
public:
    using Exception::Exception;
};

// One window per user session. The first start holds a lock and listens on a socket in a folder that
// only this user can open (the session's runtime folder, else one in the user's cache); a later start
// asks it to show its window and ends. What arrives on the socket can never do more than that.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { first, another };

    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // Takes the lock and listens, or asks the instance that holds it to show its window. Throws
    // SingleInstanceException when the instance holding the lock does not answer. Where no lock can
    // be had at all (no private folder, or none whose socket path fits), this start runs on alone.
    Role claim();
    QString socketPath() const { return _socketPath; }

    static constexpr QByteArrayView showRequest = "show\n";

Q_SIGNALS:
    void showRequested();

private:
    void listen();
    void serve(class QLocalSocket* connection);
    void askToShow();

    QString _socketPath;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer _server;
    Logger _log{"SingleInstance"};
};

} // namespace corvane
