#pragma once

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <coroutine>

namespace corvane {

// co_await CallAnswered(pending): the answer to a D-Bus call, a reply or an error. Resumed inside the
// watcher's signal; for why not QCoro's awaiter, see ReplyFinished.
class CallAnswered {
public:
    explicit CallAnswered(QDBusPendingCall call) : _call(std::move(call)) {}
    bool await_ready() const { return _call.isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        auto* watcher = new QDBusPendingCallWatcher(_call);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [awaiting, watcher] {
            watcher->deleteLater();
            awaiting.resume();
        });
    }
    QDBusMessage await_resume() const { return _call.reply(); }

private:
    QDBusPendingCall _call;
};

} // namespace corvane
