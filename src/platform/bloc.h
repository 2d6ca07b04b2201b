#pragma once

#include "platform/exception.h"
#include "platform/logging.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <utility>

namespace corvane {

// The catalogue context of every text a state holder says; mark such texts with
// QT_TRANSLATE_NOOP("Message", ...) where they are written, in English.
inline constexpr const char* messageContext = "Message";

// What a state holder tells the user once: a failure, or the outcome of an action. The text is
// English and translated only where it is shown; a text that no catalogue holds (a service's own,
// say) is shown as it is.
struct Message {
    QString text;
    std::chrono::milliseconds duration = std::chrono::seconds(4);
    // For a text with %n: the number it stands for, which also picks the plural form.
    int count = -1;
    bool operator==(const Message&) const = default;

    QString shownText() const;
};

inline QString Message::shownText() const {
    return QCoreApplication::translate(messageContext, text.toUtf8().constData(), nullptr, count);
}

// The part of every state holder that views, the router and the message presenter connect to.
class BlocBase : public QObject {
    Q_OBJECT
public:
    bool isClosed() const { return _closed; }
    // Later events and emissions are dropped; running handlers finish on their own.
    void close() { _closed = true; }
    virtual QString stateText() const = 0;

Q_SIGNALS:
    void stateChanged();
    void said(const corvane::Message& message);

protected:
    BlocBase() = default;
    void say(const Message& message) {
        if (!_closed)
            Q_EMIT said(message);
    }

private:
    bool _closed = false;
};

// How an event's handler relates to the running handlers of earlier events of its kind.
enum class Concurrency {
    // Starts without waiting; handlers interleave at their waits.
    concurrent,
    // Dropped while the previous handler of its kind still runs (one stroke, one submission).
    ignoreWhileBusy,
};

// Lets a handler that never waits take part in a dispatch of tasks. It runs before this returns (tasks
// start eagerly), so the handler may refer to the event being dispatched.
template <typename Handler>
QCoro::Task<> runAtOnce(Handler handler) {
    handler();
    co_return;
}

// An event-driven state holder. `add` returns at once; the handler starts from the event loop, in the
// order the events were added, never inside the caller. A holder must live in a shared_ptr: a queued
// or running handler keeps it alive.
template <typename Event, typename State>
class Bloc : public BlocBase, public std::enable_shared_from_this<Bloc<Event, State>> {
public:
    using EventType = Event;
    using StateType = State;

    const State& state() const { return _state; }
    QString stateText() const override { return toString(_state); }

    void add(Event event) {
        QMetaObject::invokeMethod(
            this, [self = this->shared_from_this(), event = std::move(event)]() mutable { start(self, std::move(event)); },
            Qt::QueuedConnection);
    }

protected:
    Bloc(State initial, const char* loggerName) : _state(std::move(initial)), _log(loggerName) {}

    // Dispatches with std::visit so that an event kind without a handler does not compile.
    virtual QCoro::Task<> handle(Event event) = 0;
    virtual Concurrency concurrencyOf(const Event&) const { return Concurrency::concurrent; }
    // What the change from one state to the next tells the user, if anything; said after the change.
    virtual std::optional<Message> messageFor(const State& /*before*/, const State& /*after*/) const { return std::nullopt; }

    void emit(State next) {
        if (isClosed() || next == _state)
            return;
        const State before = std::exchange(_state, std::move(next));
        Q_EMIT stateChanged();
        if (const auto message = messageFor(before, _state))
            say(*message);
    }

    const Logger& log() const { return _log; }

private:
    static void start(const std::shared_ptr<Bloc>& self, Event event) {
        if (self->isClosed())
            return;
        const bool exclusive = self->concurrencyOf(event) == Concurrency::ignoreWhileBusy;
        if (exclusive && !self->_busyKinds.insert(event.index()).second)
            return;
        run(self, std::move(event), exclusive);
    }

    static QCoro::Task<> run(std::shared_ptr<Bloc> self, Event event, bool exclusive) {
        const auto kind = event.index();
        try {
            auto handling = self->handle(std::move(event));
            co_await std::move(handling);
        } catch (const std::exception& error) {
            self->_log.severe(QStringLiteral("Unhandled error in event handler: ") + describe(error));
        } catch (...) {
            self->_log.severe(QStringLiteral("Unhandled error in event handler"));
        }
        if (exclusive)
            self->_busyKinds.erase(kind);
    }

    State _state;
    Logger _log;
    std::set<std::size_t> _busyKinds;
};

// The owner's handle on a state holder: closes it when the owner goes, while handlers that still run
// keep the holder itself alive.
template <typename B>
class OwnedBloc {
public:
    template <typename... Args>
    explicit OwnedBloc(Args&&... args) : _bloc(std::make_shared<B>(std::forward<Args>(args)...)) {}
    ~OwnedBloc() { _bloc->close(); }
    OwnedBloc(const OwnedBloc&) = delete;
    OwnedBloc& operator=(const OwnedBloc&) = delete;

    const std::shared_ptr<B>& shared() const { return _bloc; }

private:
    std::shared_ptr<B> _bloc;
};

// Hands out numbered tickets per key so that only the newest asynchronous check of a field applies
// its result; an answer to an older check finds its ticket outdated.
template <typename Key>
class LatestPerKey {
public:
    struct Ticket {
        Key key;
        quint64 generation;
    };

    Ticket issue(const Key& key) { return {key, ++_generations[key]}; }
    bool isLatest(const Ticket& ticket) const { return _generations.value(ticket.key) == ticket.generation; }

private:
    QHash<Key, quint64> _generations;
};

} // namespace corvane
