#pragma once

#include <QNetworkReply>
#include <QTimer>
#include <chrono>

namespace corvane {

// Aborts the reply if it still runs when the deadline passes, however steadily bytes arrive: it then
// fails as a time-out does.
inline void stopAtDeadline(QNetworkReply* reply, std::chrono::milliseconds deadline) {
    QTimer::singleShot(deadline, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
}

} // namespace corvane
