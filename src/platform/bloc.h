#pragma once

#include "platform/logging.h"

#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace corvane {

// The part of every state holder that views and the router connect to.
class BlocBase : public QObject {
    Q_OBJECT
public:
    bool isClosed() const { return _closed; }
    // Later emissions are dropped; running handlers finish on their own.
    void close() { _closed = true; }
    virtual QString stateText() const = 0;

Q_SIGNALS:
    void stateChanged();

protected:
    BlocBase() = default;

private:
    bool _closed = false;
};

// An event-driven state holder. Each added event starts its handler at once; handlers interleave at
// their waits. A holder must live in a shared_ptr: a running handler keeps it alive.
template <typename Event, typename State>
class Bloc : public BlocBase, public std::enable_shared_from_this<Bloc<Event, State>> {
public:
    const State& state() const { return _state; }
    QString stateText() const override { return toString(_state); }

    void add(Event event) { run(this->shared_from_this(), std::move(event)); }

protected:
    Bloc(State initial, const char* loggerName) : _state(std::move(initial)), _log(loggerName) {}

    virtual QCoro::Task<> handle(Event event) = 0;

    void emit(State next) {
        if (isClosed() || next == _state)
            return;
        _state = std::move(next);
        Q_EMIT stateChanged();
    }

    const Logger& log() const { return _log; }

private:
    static QCoro::Task<> run(std::shared_ptr<Bloc> self, Event event) {
        try {
            auto handling = self->handle(std::move(event));
            co_await std::move(handling);
        } catch (const std::exception& error) {
            self->_log.severe(QStringLiteral("Unhandled error in event handler: ") + QString::fromUtf8(error.what()));
        }
    }

    State _state;
    Logger _log;
};

} // namespace corvane
