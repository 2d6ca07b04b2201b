#pragma once

#include <QNetworkReply>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace corvane {

// Aborts the reply if it still runs when the deadline passes, however steadily bytes arrive: it then
// fails as a time-out does. The timer is the reply's own, so it goes with the reply rather than
// outliving it until the deadline.
inline void stopAtDeadline(QNetworkReply* reply, std::chrono::milliseconds deadline) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    timer->start(deadline);
}

// Stops the reply as soon as its body is known to pass the cap: by the length it announces, or by
// what has arrived when it announces none, a false one, or an encoded one. Answers a check, asked
// once the reply has finished, of whether the body passed the cap.
inline std::function<bool()> refuseBeyondCap(QNetworkReply* reply, qint64 cap) {
    auto tooLarge = std::make_shared<bool>(false);
    const auto refuseAt = [reply, tooLarge, cap](qint64 size) {
        if (size > cap && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseAt] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid())
            refuseAt(announced.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, refuseAt] { refuseAt(reply->bytesAvailable()); });
    return [reply, tooLarge, cap] { return *tooLarge || reply->bytesAvailable() > cap; };
}

} // namespace corvane
