#pragma once

#include <QNetworkReply>
#include <coroutine>

namespace corvane {

// co_await ReplyFinished(reply): the reply, once it has finished. Resumed inside the finished signal,
// as a listener of it would be. QCoro's awaiter for this lives in libraries of their own, which cost
// every start their loading for these few lines.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply* reply) : _reply(reply) {}
    bool await_ready() const { return _reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        QObject::connect(_reply, &QNetworkReply::finished, _reply, [awaiting] { awaiting.resume(); },
                         Qt::SingleShotConnection);
    }
    QNetworkReply* await_resume() const { return _reply; }

private:
    QNetworkReply* _reply;
};

} // namespace corvane
