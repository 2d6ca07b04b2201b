/*
 * Opens the account settings page with a long session list and resizes it through several window
 * sizes. After each resize it looks at the two vertical scroll bars, the page's and the list's,
 * and at the height left to the list.
 */
#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "support/page_fixture.h"

#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

using namespace corvane;
using namespace corvane::test;

namespace {

// This many sessions, each used a minute before the next.
QByteArray manySessions(int count) {
    // Numbers the sessions from s1, with later numbers used longer ago: s1 lies 60,000 ms before
    // the base time and s31 lies 31 minutes before it.
    Json sessions = Json::array();
    for (int i = 1; i <= count; ++i)
        sessions.push_back({{"id", "s" + std::to_string(i)}, {"clientType", "corvane"}, {"browser", "Firefox"},
                            {"operatingSystem", "Linux"}, {"lastAccess", 1'700'000'000'000 - i * 60'000}});
    return QByteArray::fromStdString(sessions.dump());
}

} // namespace

// The session list takes the room the window gives it, and one vertical scroll bar shows at a time.
TEST_F(PageFixture, AccountSettingsScrollsOnceAndTheListTakesTheRoomLeft) {
    // Signing in and scripting the answer come before the page is opened, so that its first fetch
    // finds both.
    signIn();
    server.on("GET", "/auth/sessions", CannedResponse::json(200, manySessions(31)));
    QWidget* view = open(QStringLiteral("/account-settings"), [](AppContext c) -> QWidget* { return new AccountSettingsPage(c); });
    auto* list = view->findChild<QListView*>(AuthSessionList::listKey);
    ASSERT_TRUE(waitUntil([&] { return list && list->isVisible() && list->model()->rowCount() == 31; }));
    auto* page = view->findChild<QScrollArea*>();
    struct Case {
        QSize size;
        int sessionsSeenAtLeast;
    };
    const Case cases[] = {{{800, 600}, 0}, {{1024, 720}, 3}, {{1920, 1080}, 12}, {{1280, 800}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        view->resize(c.size);
        drain();
        pump(std::chrono::milliseconds(50));
        const bool pageBar = page->verticalScrollBar()->isVisible();
        const bool listBar = list->verticalScrollBar()->isVisible();
        // Exactly one bar may show: both visible fails, and so does neither.
        EXPECT_NE(pageBar, listBar) << "page's: " << pageBar << ", list's: " << listBar;
        // Counts whole rows of 64 pixels: 12 sessions need a viewport at least 768 pixels high.
        // The 0 for the smallest window asks for nothing.
        EXPECT_GE(list->viewport()->height() / 64, c.sessionsSeenAtLeast);
    }
}
