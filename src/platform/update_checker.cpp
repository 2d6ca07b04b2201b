#include "platform/update_checker.h"

#include "platform/delete_later.h"
#include "platform/net/reply_finished.h"
#include "platform/net/reply_limits.h"

#include <QNetworkReply>
#include <QXmlStreamReader>
#include <memory>

namespace corvane {
namespace {

struct FeedItem {
    QString version;
    QString link;
    QString enclosureUrl;
};

FeedItem readItem(QXmlStreamReader& xml) {
    FeedItem item;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"enclosure") {
            item.enclosureUrl = xml.attributes().value(QStringLiteral("url")).toString();
            for (const auto& attribute : xml.attributes())
                if (attribute.name() == u"version" && item.version.isEmpty())
                    item.version = attribute.value().toString();
            xml.skipCurrentElement();
        } else if (name == u"version") {
            item.version = xml.readElementText().trimmed();
        } else if (name == u"link") {
            item.link = xml.readElementText().trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    return item;
}

std::optional<UpdateInfo> releaseOf(const FeedItem& item) {
    const QVersionNumber version = QVersionNumber::fromString(item.version);
    const QUrl page(item.link.isEmpty() ? item.enclosureUrl : item.link);
    if (version.isNull() || !page.isValid() || !(page.scheme() == u"https" || page.scheme() == u"http"))
        return std::nullopt;
    return UpdateInfo{version, page};
}

std::vector<FeedItem> readItems(QXmlStreamReader& xml) {
    if (!xml.readNextStartElement() || xml.name() != u"rss")
        throw UpdateFeedException(QStringLiteral("not an RSS feed"));
    std::vector<FeedItem> items;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"channel") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == u"item")
                items.push_back(readItem(xml));
            else
                xml.skipCurrentElement();
        }
    }
    return items;
}

} // namespace

std::optional<UpdateInfo> newestRelease(const QByteArray& feed) {
    QXmlStreamReader xml(feed);
    const std::vector<FeedItem> items = readItems(xml);
    if (xml.hasError())
        throw UpdateFeedException(QStringLiteral("malformed feed: ") + xml.errorString());
    std::optional<UpdateInfo> newest;
    for (const FeedItem& item : items) {
        const auto release = releaseOf(item);
        if (release && (!newest || release->version > newest->version))
            newest = release;
    }
    return newest;
}

UpdateChecker::UpdateChecker(QVersionNumber currentVersion, QObject* parent)
    : QObject(parent), _currentVersion(std::move(currentVersion)) {
    connect(&_schedule, &QTimer::timeout, this, &UpdateChecker::checkForUpdates);
}

// Left running, the network manager would delete the reply unfinished and the check would wait for ever.
UpdateChecker::~UpdateChecker() {
    _closing = true;
    for (QNetworkReply* reply : _network.findChildren<QNetworkReply*>())
        if (reply->isRunning())
            reply->abort();
}

void UpdateChecker::setFeedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !(url.scheme() == u"https" || url.scheme() == u"http"))
        throw UpdateFeedException(QStringLiteral("The update feed URL is not an http(s) URL: ") +
                                  url.toString());
    _feedUrl = url;
}

void UpdateChecker::checkForUpdates() { check(); }

void UpdateChecker::setScheduledCheckInterval(std::chrono::seconds interval) { _schedule.start(interval); }

QCoro::Task<std::optional<UpdateInfo>> UpdateChecker::check() {
    try {
        const QByteArray feed = co_await fetchFeed();
        const auto newest = newestRelease(feed);
        if (!newest || newest->version <= _currentVersion)
            co_return std::nullopt;
        _log.info(QStringLiteral("Update available: ") + newest->version.toString());
        Q_EMIT updateAvailable(*newest);
        co_return newest;
    } catch (const UpdateFeedException& error) {
        if (!_closing)
            _log.warning(QStringLiteral("Update check failed: ") + error.message());
    }
    co_return std::nullopt;
}

QCoro::Task<QByteArray> UpdateChecker::fetchFeed() {
    if (_feedUrl.isEmpty())
        throw UpdateFeedException(QStringLiteral("no feed URL set"));
    QNetworkRequest request(_feedUrl);
    request.setTransferTimeout(static_cast<int>(_limits.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* sent = _network.get(request);
    const auto refusedRedirect = std::make_shared<QUrl>();
    connect(sent, &QNetworkReply::redirected, sent, [sent, refusedRedirect](const QUrl& target) {
        if (target.scheme() == QLatin1String("https")) {
            Q_EMIT sent->redirectAllowed();
            return;
        }
        *refusedRedirect = target;
        sent->abort();
    });
    const std::function<bool()> tooLarge = refuseBeyondCap(sent, maxFeedBytes);
    stopAtDeadline(sent, _limits.deadline);
    ReplyFinished finishing(sent);
    const LaterDeleted<QNetworkReply> reply(co_await finishing);
    if (tooLarge())
        throw UpdateFeedException(QStringLiteral("the feed is larger than 1 MiB"));
    if (!refusedRedirect->isEmpty())
        throw UpdateFeedException(QStringLiteral("redirect to a non-https address refused: ") + refusedRedirect->toString());
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateFeedException(reply->errorString());
    co_return reply->readAll();
}

} // namespace corvane
