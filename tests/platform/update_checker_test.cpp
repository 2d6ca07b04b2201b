#include "platform/update_checker.h"
#include "platform/log_capture.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

QByteArray appcast(const QByteArrayList& versions) {
    QByteArray items;
    for (const QByteArray& version : versions)
        items += "<item><title>Corvane " + version + "</title><link>https://example.org/corvane/" + version +
                 "</link><enclosure url=\"https://example.org/corvane-" + version +
                 ".tar.gz\" sparkle:version=\"" + version + "\" length=\"1\" type=\"application/octet-stream\"/></item>";
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Corvane</title>" +
           items + "</channel></rss>";
}

class UpdateCheckerAgainstFeed : public ::testing::Test {
protected:
    UpdateCheckerAgainstFeed() : checker(QVersionNumber(1, 2, 0)) {
        checker.setFeedUrl(server.baseUrl().resolved(QUrl(QStringLiteral("/appcast.xml"))));
    }
    std::optional<UpdateInfo> checkNow() { return test::await(checker.check()); }

    ScriptedHttpServer server;
    UpdateChecker checker;
    ScopedLogCapture capture;
};

} // namespace

TEST_F(UpdateCheckerAgainstFeed, NewerReleaseIsAnnouncedWithItsDownloadPage) {
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse{200, appcast({"1.1.0", "1.3.1", "1.2.5"}), "application/rss+xml"});
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    const auto update = checkNow();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, QVersionNumber(1, 3, 1));
    EXPECT_EQ(update->downloadPage, QUrl(QStringLiteral("https://example.org/corvane/1.3.1")));
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(UpdateCheckerAgainstFeed, SameOrOlderVersionChangesNothing) {
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse{200, appcast({"1.0.0", "1.2.0"}), "application/rss+xml"});
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    EXPECT_FALSE(checkNow());
    EXPECT_EQ(announced.size(), 0);
    EXPECT_TRUE(capture->records().empty());
}

TEST_F(UpdateCheckerAgainstFeed, BadFeedsLogOneWarningAndAnnounceNothing) {
    const std::vector<std::pair<const char*, CannedResponse>> cases = {
        {"html page", CannedResponse{200, "<!DOCTYPE html><html><body>hi</body></html>", "text/html"}},
        {"broken xml", CannedResponse{200, "<rss><channel><item>", "application/rss+xml"}},
        {"not found", CannedResponse::text(404, "missing")},
        {"server error", CannedResponse::text(500, "oops")},
    };
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    for (const auto& [name, response] : cases) {
        ScriptedHttpServer feed;
        feed.on("GET", QStringLiteral("/appcast.xml"), response);
        checker.setFeedUrl(feed.baseUrl().resolved(QUrl(QStringLiteral("/appcast.xml"))));
        const ScopedLogCapture perCase;
        EXPECT_FALSE(checkNow()) << name;
        ASSERT_EQ(perCase->records().size(), 1u) << name;
        EXPECT_EQ(perCase->records()[0].level, spdlog::level::warn) << name;
        EXPECT_TRUE(perCase->records()[0].message.startsWith(QStringLiteral("Update check failed: "))) << name;
    }
    EXPECT_EQ(announced.size(), 0);
}

TEST_F(UpdateCheckerAgainstFeed, UnreachableFeedLogsOneWarning) {
    quint16 closedPort;
    {
        ScriptedHttpServer gone;
        closedPort = gone.port();
    }
    checker.setFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(closedPort)));
    EXPECT_FALSE(checkNow());
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::warn);
}

TEST_F(UpdateCheckerAgainstFeed, SilentFeedTimesOut) {
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::silent());
    checker.setTransferLimits({.timeout = 200ms});
    EXPECT_FALSE(checkNow());
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::warn);
}

TEST_F(UpdateCheckerAgainstFeed, DrippingFeedEndsAtTheDeadline) {
    server.on("GET", QStringLiteral("/appcast.xml"),
              CannedResponse{200, appcast({"1.3.0"}), "application/rss+xml"}.dripping(20ms));
    checker.setTransferLimits({.timeout = 500ms, .deadline = 1s});
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    EXPECT_FALSE(checkNow());
    EXPECT_EQ(announced.size(), 0);
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::warn);
}

// A feed is a few releases; however its length is told, one past the cap is not read on.
TEST_F(UpdateCheckerAgainstFeed, FeedPastTheSizeCapIsRefused) {
    constexpr qint64 cap = UpdateChecker::maxFeedBytes;
    const QByteArray padding(64 * 1024, ' ');
    CannedResponse packed{200, qCompress(appcast({"1.3.0"}) + QByteArray(2 * cap, ' ')).mid(4), "application/rss+xml"};
    packed.contentEncoding = "deflate";
    const std::vector<std::pair<const char*, CannedResponse>> cases = {
        {"announced length", CannedResponse{200, appcast({"1.3.0"}) + QByteArray(cap, ' '), "application/rss+xml"}},
        {"endless chunks", CannedResponse{200, padding, "application/rss+xml"}.repeatedEndlessly()},
        {"endless until close",
         CannedResponse{200, padding, "application/rss+xml"}.framed(CannedResponse::Framing::untilClose).repeatedEndlessly()},
        {"packed", packed},
        {"401, endless", CannedResponse{401, padding, "text/html"}.repeatedEndlessly()},
        {"407, endless", CannedResponse{407, padding, "text/html"}.repeatedEndlessly()},
    };
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    for (const auto& [name, response] : cases) {
        server.on("GET", QStringLiteral("/appcast.xml"), response);
        const ScopedLogCapture perCase;
        EXPECT_FALSE(checkNow()) << name;
        ASSERT_EQ(perCase->records().size(), 1u) << name;
        EXPECT_EQ(perCase->records()[0].message, QStringLiteral("Update check failed: the feed is larger than 1 MiB")) << name;
    }
    EXPECT_EQ(announced.size(), 0);
    server.on("GET", QStringLiteral("/appcast.xml"),
              CannedResponse{200, appcast({"1.3.0"}).leftJustified(cap, ' '), "application/rss+xml"});
    EXPECT_TRUE(checkNow()) << "a feed of exactly the cap is read";
}

TEST_F(UpdateCheckerAgainstFeed, RedirectToAClearTextAddressIsRefused) {
    ScriptedHttpServer elsewhere;
    elsewhere.on("GET", QStringLiteral("/appcast.xml"), CannedResponse{200, appcast({"1.3.0"}), "application/rss+xml"});
    const QUrl target = elsewhere.baseUrl().resolved(QUrl(QStringLiteral("/appcast.xml")));
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::redirect(302, target));
    EXPECT_FALSE(checkNow());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].message,
              QStringLiteral("Update check failed: redirect to a non-https address refused: ") + target.toString());
}

TEST_F(UpdateCheckerAgainstFeed, CheckWaitingWhenTheCheckerGoesEndsQuietlyWithNothing) {
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::silent());
    auto doomed = std::make_unique<UpdateChecker>(QVersionNumber(1, 2, 0));
    doomed->setFeedUrl(server.baseUrl().resolved(QUrl(QStringLiteral("/appcast.xml"))));
    std::optional<std::optional<UpdateInfo>> outcome;
    [](UpdateChecker& checking, std::optional<std::optional<UpdateInfo>>& result) -> QCoro::Task<> {
        auto check = checking.check();
        result = co_await std::move(check);
    }(*doomed, outcome);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    doomed.reset();
    ASSERT_TRUE(outcome.has_value()) << "the check ended inside the destructor";
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_TRUE(capture->records().empty()) << "closing is no failure to warn of";
}

TEST(UpdateFeedUrl, RefusesWhatIsNotAnHttpUrl) {
    UpdateChecker checker(QVersionNumber(1));
    for (const char* url : {"not a url", "", "file:///etc/passwd", "ftp://example.org/feed", "http://"})
        EXPECT_THROW(checker.setFeedUrl(QUrl(QString::fromUtf8(url))), UpdateFeedException) << url;
}

TEST(UpdateFeed, SkipsItemsWithoutVersionOrWebLink) {
    const QByteArray feed = "<rss><channel>"
                            "<item><title>no version</title><link>https://e.org/9</link></item>"
                            "<item><version>7.0</version><link>javascript:alert(1)</link></item>"
                            "<item><version>2.0</version><link>https://e.org/2</link></item>"
                            "</channel></rss>";
    const auto newest = newestRelease(feed);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, QVersionNumber(2, 0));
}
