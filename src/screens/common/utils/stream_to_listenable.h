#pragma once

#include "platform/bloc.h"
#include "platform/logging.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <vector>

namespace corvane {

// Turns the state changes of state holders into one debounced change notification: listeners
// (connections to `changed`) hear once, 300 ms after the last change of a burst.
class StreamToListenable : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce{300};

    explicit StreamToListenable(const std::vector<const BlocBase*>& streams, QObject* parent = nullptr);

    void notifyListeners();
    const QList<QMetaObject::Connection>& subscriptions() const { return _subscriptions; }

Q_SIGNALS:
    void changed();

private:
    void _tt(const BlocBase& source);

    QList<QMetaObject::Connection> _subscriptions;
    QTimer _debounceTimer;
    Logger _log{"_StreamToListenable"};
};

} // namespace corvane
