#include "screens/common/utils/stream_to_listenable.h"

namespace corvane {

StreamToListenable::StreamToListenable(const std::vector<const BlocBase*>& streams, QObject* parent)
    : QObject(parent) {
    _debounceTimer.setSingleShot(true);
    _debounceTimer.setTimerType(Qt::PreciseTimer);
    _debounceTimer.setInterval(debounce);
    connect(&_debounceTimer, &QTimer::timeout, this, [this] {
        _log.info(QStringLiteral("Calling notifyListeners"));
        notifyListeners();
    });
    for (const BlocBase* stream : streams)
        _subscriptions << connect(stream, &BlocBase::stateChanged, this, [this, stream] { _tt(*stream); });
    _log.info(QStringLiteral("Initial notifyListeners call"));
    notifyListeners();
}

void StreamToListenable::notifyListeners() { Q_EMIT changed(); }

void StreamToListenable::_tt(const BlocBase& source) {
    _log.info(QStringLiteral("Stream event received: ") + source.stateText());
    _debounceTimer.start();
}

} // namespace corvane
