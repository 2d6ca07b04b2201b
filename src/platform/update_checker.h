#pragma once

#include "platform/net/bounded_network_access.h"
#include "platform/exception.h"
#include "platform/logging.h"
#include "platform/net/transfer_limits.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace corvane {

class UpdateFeedException : public Exception {
public:
    using Exception::Exception;
};

struct UpdateInfo {
    QVersionNumber version;
    QUrl downloadPage;
    bool operator==(const UpdateInfo&) const = default;
};

// The newest release that an RSS appcast lists; nothing for a feed without releases.
std::optional<UpdateInfo> newestRelease(const QByteArray& feed);

// Reads the update feed now and on a schedule and announces a newer release; it never downloads
// or runs anything. The feed may move to another https address, never to a clear-text one, and a
// read ends by its deadline even while bytes keep coming, or at the size cap.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // A feed names a handful of releases; one past this size is refused, not read on.
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    explicit UpdateChecker(QVersionNumber currentVersion, QObject* parent = nullptr);
    // A check still waiting for the feed ends here, quietly, with nothing.
    ~UpdateChecker() override;

    void setFeedUrl(const QUrl& url);
    // Starts a check; the outcome arrives later as updateAvailable or a warning in the log.
    void checkForUpdates();
    void setScheduledCheckInterval(std::chrono::seconds interval);
    void setTransferLimits(TransferLimits limits) { _limits = limits; }

    // The newer release, if any; a failure is logged and gives nothing.
    QCoro::Task<std::optional<UpdateInfo>> check();

Q_SIGNALS:
    void updateAvailable(const corvane::UpdateInfo& update);

private:
    QCoro::Task<QByteArray> fetchFeed();

    QVersionNumber _currentVersion;
    QUrl _feedUrl;
    BoundedNetworkAccess _network;
    QTimer _schedule;
    TransferLimits _limits;
    bool _closing = false;
    Logger _log{"UpdateChecker"};
};

} // namespace corvane
