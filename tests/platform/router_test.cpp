#include "platform/widgets/router.h"
#include "platform/log_capture.h"
#include "support/wait.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

QWidget* labelled(const QString& name) {
    auto* page = new QLabel(name);
    page->setObjectName(name);
    return page;
}

// Routes "/", "/splash", "/login"; the redirect table is consulted by path.
class RouterFixture : public ::testing::Test {
protected:
    Router& router() {
        if (!_router) {
            std::vector<Route> routes;
            for (const QString& path : {QStringLiteral("/"), QStringLiteral("/splash"), QStringLiteral("/login")})
                routes.push_back({path, [path] { return labelled(path); }});
            _router = std::make_unique<Router>(std::move(routes), QStringLiteral("/splash"),
                                               [this](const QString& target) {
                                                   asked << target;
                                                   return redirects.value(target);
                                               });
        }
        return *_router;
    }
    QString shownPage() const { return _router->currentPage()->objectName(); }

    QHash<QString, std::optional<QString>> redirects;
    QStringList asked;
    std::unique_ptr<Router> _router;
};

} // namespace

TEST_F(RouterFixture, StartsAtTheInitialLocation) {
    EXPECT_TRUE(router().location().isEmpty());
    router().start();
    EXPECT_EQ(router().location(), QStringLiteral("/splash"));
    EXPECT_EQ(shownPage(), QStringLiteral("/splash"));
    EXPECT_EQ(asked, QStringList({"/splash"}));
}

TEST_F(RouterFixture, GoReplacesTheCurrentPage) {
    router().start();
    QPointer<QWidget> splash = router().currentPage();
    router().go(QStringLiteral("/login"));
    EXPECT_EQ(shownPage(), QStringLiteral("/login"));
    EXPECT_TRUE(test::waitUntil([&] { return splash.isNull(); }));
    EXPECT_EQ(router().view()->findChildren<QLabel*>().size(), 1);
}

TEST_F(RouterFixture, NavigationFollowsRedirectsAndRedirectTargetsAreCheckedAgain) {
    redirects[QStringLiteral("/")] = QStringLiteral("/splash");
    redirects[QStringLiteral("/splash")] = QStringLiteral("/login");
    router().go(QStringLiteral("/"));
    EXPECT_EQ(router().location(), QStringLiteral("/login"));
    EXPECT_EQ(asked, QStringList({"/", "/splash", "/login"}));
}

TEST_F(RouterFixture, RedirectToTheTargetItselfIsNoRedirect) {
    redirects[QStringLiteral("/splash")] = QStringLiteral("/splash");
    router().start();
    EXPECT_EQ(router().location(), QStringLiteral("/splash"));
}

TEST_F(RouterFixture, RefreshRerunsTheRedirectForTheCurrentLocation) {
    router().start();
    QWidget* before = router().currentPage();
    router().refresh();
    EXPECT_EQ(router().currentPage(), before) << "a refresh without redirect keeps the page";
    redirects[QStringLiteral("/splash")] = QStringLiteral("/");
    router().refresh();
    EXPECT_EQ(router().location(), QStringLiteral("/"));
    EXPECT_EQ(asked, QStringList({"/splash", "/splash", "/splash", "/"}));
}

TEST_F(RouterFixture, RedirectLoopIsBrokenWithASevereLineAndThePageStays) {
    router().start();
    redirects[QStringLiteral("/")] = QStringLiteral("/login");
    redirects[QStringLiteral("/login")] = QStringLiteral("/");
    const ScopedLogCapture capture;
    router().go(QStringLiteral("/"));
    EXPECT_EQ(router().location(), QStringLiteral("/splash"));
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::err);
    EXPECT_EQ(capture->records()[0].message, QStringLiteral("Redirect loop stopped: / => /login => /"));
}

TEST_F(RouterFixture, EndlessRedirectChainStopsAtTheLimit) {
    router().start();
    for (int i = 0; i < 20; ++i)
        redirects[QStringLiteral("/r%1").arg(i)] = QStringLiteral("/r%1").arg(i + 1);
    const ScopedLogCapture capture;
    router().go(QStringLiteral("/r0"));
    EXPECT_EQ(router().location(), QStringLiteral("/splash"));
    EXPECT_EQ(asked.size(), 1 + Router::redirectLimit + 1);
    EXPECT_EQ(capture->records().size(), 1u);
}

TEST_F(RouterFixture, UnknownPathShowsPageNotFound) {
    router().go(QStringLiteral("/nowhere"));
    auto* page = qobject_cast<QLabel*>(router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), Router::notFoundPageKey);
    EXPECT_TRUE(page->text().startsWith(QStringLiteral("page not found")));
}
