#pragma once

#include "support/scripted_http_server.h"

#include <QThread>
#include <memory>

namespace corvane::bench {

// Answers GET /auth/sessions with the given bytes from a thread of its own, so the figures are the
// client's cost.
class ThreadedSessionServer {
public:
    explicit ThreadedSessionServer(const QByteArray& answer) {
        _thread.start();
        _anchor.moveToThread(&_thread);
        QMetaObject::invokeMethod(&_anchor, [&] {
            _server = std::make_unique<test::ScriptedHttpServer>();
            _server->on("GET", QStringLiteral("/auth/sessions"), test::CannedResponse::json(200, answer));
        }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedSessionServer() {
        QMetaObject::invokeMethod(&_anchor, [&] { _server.reset(); }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    ThreadedSessionServer(const ThreadedSessionServer&) = delete;
    ThreadedSessionServer& operator=(const ThreadedSessionServer&) = delete;

    QUrl baseUrl() const { return _server->baseUrl(); }

private:
    QThread _thread;
    QObject _anchor;
    std::unique_ptr<test::ScriptedHttpServer> _server;
};

} // namespace corvane::bench
