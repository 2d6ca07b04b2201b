/*
 * Covers the session list of the security card, from its wording to its deletions. The pure text
 * functions are tested with tables; the rest shows a real card that fetches from a scripted
 * server, then acts through keys, the mouse or events added to its bloc. Results are read from the
 * bloc's state, the list model, the log and the requests the server recorded. Since the card
 * fetches as soon as it is built, answers must be scripted before it is shown, and answers for a
 * reload after the first load.
 */
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/snack_bar.h"
#include "screens/account_settings/models/auth_session_texts.h"
#include "screens/account_settings/view/auth_session_card.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/models/auth_session_list_model.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/security_settings_card.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <limits>

using namespace corvane;
using namespace corvane::test;
using namespace auth_session_list_state;
using namespace std::chrono_literals;

namespace {

using Ms = std::chrono::milliseconds;
// Comes to 2,628,002.88 seconds, about 30.42 days; used to place a span between two month counts.
constexpr double monthSeconds = 262800288 / 100.0;

// The spans sit close to where the wording changes. Half units round away from now: 90 seconds is
// 1.5 minutes and reads as 2, and 36 hours is 1.5 days and reads as 2, while 34 hours is still
// "yesterday". Ten days are 1.43 weeks and read as one; 11.6 months round to 12 without turning
// into a year.
TEST(RelativeTime, ReadsAsAnApproximateEnglishPhrase) {
    struct Case {
        Ms fromNow;
        const char* text;
    };
    const Case cases[] = {
        {-500ms, "now"},
        {0ms, "now"},
        {-1s, "a second ago"},
        {-45s, "45 seconds ago"},
        {-90s, "2 minutes ago"},
        {-5min, "5 minutes ago"},
        {-(59min + 40s), "an hour ago"},
        {-(24h + 10h), "yesterday"},
        {-36h, "2 days ago"},
        {-48h, "2 days ago"},
        {-240h, "a week ago"},
        {-(21 * 24h), "3 weeks ago"},
        {Ms(-static_cast<qint64>(11.6 * monthSeconds * 1000)), "12 months ago"},
        {-(366 * 24h), "a year ago"},
        {2h, "2 hours from now"},
        {24h, "tomorrow"},
        {90s, "2 minutes from now"},
        {1min, "a minute from now"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeTimeText(c.fromNow), QString::fromUtf8(c.text)) << c.fromNow.count() << " ms";
}

// The service may send any 64-bit time: the farthest still read as a span, on the right side of now.
TEST(RelativeTime, TimesAtTheEndsOfTheRangeReadAsFarPastOrFuture) {
    // Taking now from the lowest value does not fit in 64 bits, and a wrapped result would land in
    // the future. The value -1 is an ordinary time, one millisecond before 1970 and so about 55
    // years before this now.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const Ms now(1'765'000'000'000);
    struct Case {
        qint64 lastAccess;
        const char* ending;
    };
    const Case cases[] = {{lowest, " years ago"}, {lowest + 1, " years ago"}, {-1, " years ago"}, {highest, " years from now"}};
    for (const Case& c : cases) {
        SessionInfoResponse session;
        session.lastAccess = c.lastAccess;
        // The span is negative for the past and positive for the future, the sign that
        // relativeTimeText() expects.
        const auto since = getDurationSinceLastUsed(session, now);
        ASSERT_TRUE(since) << c.lastAccess;
        EXPECT_TRUE(relativeTimeText(*since).endsWith(QLatin1String(c.ending))) << c.lastAccess << ": " << relativeTimeText(*since).toStdString();
    }
    // The lowest span has no positive counterpart in 64 bits, so its size cannot be had by plain
    // negation.
    EXPECT_TRUE(relativeTimeText(Ms::min()).endsWith(QLatin1String(" years ago")));
}

// An absent client type and the error type both read "Unknown", and an absent system drops the
// comma along with the name. The mark of the current session is appended last, whichever parts are
// there.
TEST(SessionCardTexts, NameTheClientSystemAndBrowser) {
    using Type = SessionInfoResponseClientType;
    struct Case {
        std::optional<Type> clientType;
        std::optional<QString> operatingSystem;
        bool current;
        const char* title;
    };
    const Case cases[] = {
        {Type::quillet, QStringLiteral("Android"), false, "Quillet, Android"},
        {Type::corvane, QStringLiteral("Linux"), true, "Corvane, Linux (Current Session)"},
        {Type::tamsel, QStringLiteral("iOS"), false, "Wrenfold, iOS"},
        {Type::error, QStringLiteral("Windows"), false, "Unknown, Windows"},
        {std::nullopt, QStringLiteral("macOS"), false, "Unknown, macOS"},
        {Type::corvane, std::nullopt, false, "Corvane"},
        {Type::corvane, std::nullopt, true, "Corvane (Current Session)"},
    };
    for (const Case& c : cases) {
        SessionInfoResponse session;
        session.clientType = c.clientType;
        session.operatingSystem = c.operatingSystem;
        EXPECT_EQ(sessionTitle(session, c.current), QString::fromUtf8(c.title));
    }

    using S = GlyphStyle;
    // Browser names are matched exactly, case included: "Chrome" gets its own icon, while "chrome"
    // falls back to the general one like an unknown or an absent browser.
    const std::pair<std::optional<QString>, Glyph> icons[] = {
        {QStringLiteral("Brave"), {S::brands, 0xE63C}},   {QStringLiteral("Chrome"), {S::brands, 0xF268}},
        {QStringLiteral("Chromium"), {S::brands, 0xF268}}, {QStringLiteral("Edge"), {S::brands, 0xF282}},
        {QStringLiteral("Firefox"), {S::brands, 0xF269}}, {QStringLiteral("IE"), {S::brands, 0xF26B}},
        {QStringLiteral("Opera"), {S::brands, 0xF26A}},   {QStringLiteral("Safari"), {S::brands, 0xF267}},
        {QStringLiteral("chrome"), {S::solid, 0xE4E5}},   {QStringLiteral("Vivaldi"), {S::solid, 0xE4E5}},
        {std::nullopt, {S::solid, 0xE4E5}},
    };
    for (const auto& [browser, icon] : icons)
        EXPECT_EQ(getBrowserIcon(browser), icon) << browser.value_or(QStringLiteral("absent")).toStdString();
}

// Counts back from the real clock. The moments a test then takes do not matter, because the texts
// are rounded to far coarser units.
qint64 ago(Ms duration) { return QDateTime::currentMSecsSinceEpoch() - duration.count(); }

// A null id or an empty lastAccess leaves the key out of the object altogether, as opposed to
// sending null.
Json session(const char* id, std::optional<qint64> lastAccess, const char* os = "Linux") {
    Json json{{"clientType", "corvane"}, {"browser", "Firefox"}, {"operatingSystem", os}};
    if (id)
        json["id"] = id;
    if (lastAccess)
        json["lastAccess"] = *lastAccess;
    return json;
}

// A single session still becomes an array of one, the shape the list is fetched in.
QByteArray listOf(std::initializer_list<Json> sessions) { return QByteArray::fromStdString(Json(sessions).dump()); }

// The security card in a real window, against a scripted service and the real keychain; this
// installation uses session "s1".
class SessionsFixture : public RepositoryFixture {
public:
    // The tokens say which session is the current one, so they are stored before a card exists.
    // The logout answer is scripted for the tests that end signed out, and the window is made
    // active because keyboard focus depends on it.
    SessionsFixture() {
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The window is the card's parent and would delete it at the end; tests that show several
    // cards delete each one themselves, so that lookups find the new one.
    void showCard() {
        card = new SecuritySettingsCard(authRepository, authenticationBloc, &window);
        card->setGeometry(0, 0, 800, 600);
        card->show();
    }
    // Scripts the answer first, since building the card starts the fetch. A failed assertion here
    // leaves this helper but not the test that called it.
    void showCardWith(const QByteArray& sessions) {
        server.on("GET", "/auth/sessions", CannedResponse::json(200, sessions));
        showCard();
        ASSERT_TRUE(loads());
    }
    // Waits for the loaded state, which may be that of an earlier fetch. After a reload, callers
    // therefore check the ids or their number as well.
    bool loads() {
        return waitUntil([&] { return std::holds_alternative<Loaded>(card->bloc()->state()); });
    }
    // std::get throws unless the state is Loaded, so call this once loads() has returned true.
    const Loaded& loaded() const { return std::get<Loaded>(card->bloc()->state()); }
    QStringList shownIds() const {
        QStringList ids;
        // A session without an id shows as "-", which keeps its place in the order visible.
        for (const SessionInfoResponse& s : loaded().authSessions)
            ids << s.id.value_or(QStringLiteral("-"));
        return ids;
    }
    QListView* list() const { return card->findChild<QListView*>(AuthSessionList::listKey); }
    AuthSessionListModel& model() const { return *qobject_cast<AuthSessionListModel*>(list()->model()); }
    QString rowText(int row) const { return model().index(row).data(Qt::AccessibleTextRole).toString(); }
    // Null while no dialog is open. The search goes through the window's children, so a dialog
    // that is closing may still be found until it is deleted.
    ConfirmDialog* question() const { return window.findChild<ConfirmDialog*>(); }
    bool signedOut() const {
        return waitUntil([&] { return std::holds_alternative<authentication_state::Unauthenticated>(authenticationBloc->state()); });
    }
    // Reads as empty when the snack bar is hidden, even if it still holds an old text.
    QString message() {
        auto& snackBar = SnackBar::of(&window);
        return snackBar.isVisible() ? snackBar.text() : QString();
    }

    QWidget window;
    // Replaced by tests that run several cases, because a bloc that has signed out would make the
    // next case pass or fail at once.
    std::shared_ptr<AuthenticationBloc> authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    // Turns null when the card is deleted, whoever deletes it.
    QPointer<SecuritySettingsCard> card;
};

// The sessions arrive out of order and must come out by last use, newest first, with the one that
// has no time at the end. Its text then simply lacks the "last used" part. The session without an
// id is listed too, but is not taken for the current one.
TEST_F(SessionsFixture, ListsMostRecentFirstAndMarksOnlyTheCurrentSession) {
    showCardWith(listOf({session("s3", ago(21 * 24h)), session("s2", ago(48h), "Windows"), session(nullptr, ago(1min)),
                         session("s4", std::nullopt), session("s1", ago(5min))}));
    EXPECT_EQ(shownIds(), QStringList({"-", "s1", "s2", "s3", "s4"}));
    EXPECT_EQ(loaded().currentSessionId, QStringLiteral("s1"));
    const QStringList texts{rowText(0), rowText(1), rowText(2), rowText(3), rowText(4)};
    EXPECT_EQ(texts, QStringList({"Corvane, Linux, last used a minute ago",
                                  "Corvane, Linux (Current Session), last used 5 minutes ago",
                                  "Corvane, Windows, last used 2 days ago", "Corvane, Linux, last used 3 weeks ago",
                                  "Corvane, Linux"}));
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(listAccess, nullptr);
    QStringList spoken;
    // Gathers the names of the list's accessible children and then searches them, so the test does
    // not depend on the index a row has there.
    for (int i = 0; i < listAccess->childCount(); ++i)
        spoken << listAccess->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains(texts[1])) << "screen readers hear the painted rows whole: " << spoken.join('|').toStdString();
    EXPECT_FALSE(card->findChild<QWidget*>(AuthSessionList::progressIndicatorKey)->isVisible());
}

TEST_F(SessionsFixture, TimeTextsFollowTheClock) {
    const qint64 lastAccess = QDateTime::currentMSecsSinceEpoch();
    showCardWith(listOf({session("s1", lastAccess)}));
    const auto lastUsed = [&] { return model().index(0).data(AuthSessionListModel::LastUsedRole).toString(); };
    // Sets the model's time to the very moment of the last use, a span of 0 that reads "now"
    // however long the loading took.
    model().setNow(Ms(lastAccess));
    EXPECT_EQ(lastUsed(), QStringLiteral("now"));
    auto* clock = card->findChild<QTimer*>(AuthSessionList::clockKey);
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->intervalAsDuration(), Ms(1min));
    // A faster clock than a minute, so that the test need not wait one.
    clock->start(50ms);
    // Attached after the explicit setNow(), so the changes it counts come from the timer. The text
    // leaves "now" once the span is over half a second.
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(waitUntil([&] { return lastUsed().endsWith(QStringLiteral(" ago")); })) << lastUsed().toStdString();
    EXPECT_FALSE(changes.isEmpty());
    // The real time since the load is small beside the 30 seconds that would round up to 3
    // minutes. The event loop does not run between this call and the reading, so the fast timer
    // cannot put its own time in between.
    model().setNow(Ms(QDateTime::currentMSecsSinceEpoch()) + 2min);
    EXPECT_EQ(lastUsed(), QStringLiteral("2 minutes ago"));
}

// A successful answer with an empty body counts as a list of no sessions, not as a failure, and
// with no other session there is nothing to sign out.
TEST_F(SessionsFixture, AnEmptyListIsShownAsAList) {
    showCardWith("");
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(card->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey)->isEnabled());
}

// Whether the request, the body or the tokens are at fault, the outcome is the same: the user is
// signed out while the state stays Loading, so no half-filled list appears.
TEST_F(SessionsFixture, AnyFetchFailureSignsOutAndKeepsTheSpinner) {
    struct Case {
        const char* name;
        CannedResponse answer;
        QString refreshToken;
        QStringList warnings;
    };
    const QStringList failed{"Failed to fetch auth sessions"};
    const QByteArray one = listOf({session("s1", ago(1min))});
    // The last two cases get a good answer from the server and fail on the refresh token alone. A
    // token without a session id logs a reason of its own before the common warning.
    const Case cases[] = {
        {"refused", CannedResponse::json(500, "{}"), refreshTokenFor("s1"), failed},
        {"connection lost", CannedResponse::closingMidAnswer(), refreshTokenFor("s1"), failed},
        {"not a list", CannedResponse::json(200, R"({"id":"s1"})"), refreshTokenFor("s1"), failed},
        {"no sid", CannedResponse::json(200, one), makeToken({{"exp", 4102444800}}), {"No current refresh jti found", failed[0]}},
        {"no refresh token stored", CannedResponse::json(200, one), QString(), failed},
    };
    for (const Case& c : cases) {
        storeTokens(vetAccessToken(), c.refreshToken);
        // A null string stands for "no token", so the key is removed from storage instead of being
        // left with an empty value.
        if (c.refreshToken.isNull())
            await(storage.remove(AuthenticationRepository::refreshTokenKey));
        // The bloc of the previous case is already signed out, and signedOut() would be true
        // before this case had done anything.
        authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
        server.on("GET", "/auth/sessions", c.answer);
        // Starts before the card is shown, so warnings from the beginning of the fetch are caught.
        const ScopedLogCapture capture;
        showCard();
        EXPECT_TRUE(signedOut()) << c.name;
        EXPECT_EQ(card->bloc()->state(), AuthSessionListState(Loading{})) << c.name;
        EXPECT_TRUE(card->findChild<QWidget*>(AuthSessionList::progressIndicatorKey)->isVisible()) << c.name;
        QStringList warnings;
        // Other loggers and levels are left out, so that the comparison holds for the order and
        // number of this bloc's warnings.
        for (const LogRecord& record : capture->records())
            if (record.logger == u"AuthSessionListBloc" && record.level == spdlog::level::warn)
                warnings << record.message;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        delete card;
    }
}

TEST_F(SessionsFixture, DeleteKeyAsksAndOnlyOkDeletesThenReloads) {
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
    // These answers replace the first list after it has loaded: the reload returns s1 alone, so
    // the row count tells a reload from the first load.
    server.on("DELETE", "/auth/sessions/s2", CannedResponse::json(200, ""));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, listOf({session("s1", ago(1min))})));
    list()->setFocus();
    // Focus puts the current row at 0, the newer s1, and one step down reaches s2, whose deletion
    // is scripted.
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(list()->currentIndex().row(), 1);
    struct Case {
        const char* name;
        std::function<void(ConfirmDialog*)> answer;
        const char* logged;
    };
    // Closing the dialog without an answer is logged as null, a refusal as false. The confirming
    // case has to come last, because it removes the session the other two ask about.
    const Case cases[] = {
        {"escape", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, "confirmed: null"},
        {"cancel",
         [](ConfirmDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(ConfirmDialog::cancelButtonKey), Qt::LeftButton); },
         "confirmed: false"},
        {"ok", [](ConfirmDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton); },
         "confirmed: true"},
    };
    for (const Case& c : cases) {
        const ScopedLogCapture capture;
        QTest::keyClick(list(), Qt::Key_Delete);
        ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); })) << c.name;
        QStringList labels;
        for (auto* label : question()->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral(
            "Are you sure you want to delete this session? You will be logged out on the device that is using this session.")));
        // The log shows when the dialog's answer has been taken up; the short pump after it leaves
        // time for a request that ought not to be sent.
        c.answer(question());
        ASSERT_TRUE(waitUntil([&] { return capture->messagesOf(QStringLiteral("AuthSessionCard")).contains(QString::fromUtf8(c.logged)); }))
            << c.name;
        pump(30ms);
        if (std::string_view(c.name) != "ok") {
            EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/sessions/s2")).isEmpty()) << c.name;
        }
    }
    ASSERT_TRUE(waitUntil([&] { return model().rowCount() == 1 && !question(); }));
    // As the window manager does once the dialog is gone; offscreen nothing does it.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions/s2")).size(), 1);
    // The first load and one reload: the two declined questions fetched nothing.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions")).size(), 2);
    EXPECT_TRUE(list()->hasFocus()) << "the focus comes back to the reloaded list";
}

// Deleting this device's own session is revoked and reloaded like any other; only a reload that the
// service refuses signs the user out.
TEST_F(SessionsFixture, DeletingTheCurrentSessionSignsOutOnlyWhenTheReloadIsRefused) {
    struct Case {
        const char* name;
        CannedResponse reload;
        bool signsOut;
    };
    const Case cases[] = {
        {"reload refused as unauthorised", CannedResponse::json(401, "{}"), true},
        {"reload failing", CannedResponse::json(500, "{}"), true},
        {"connection lost on the reload", CannedResponse::closingMidAnswer(), true},
        {"reload answered", CannedResponse::json(200, listOf({session("s2", ago(1h))})), false},
    };
    for (const Case& c : cases) {
        // A case may end signed out, so each starts with new tokens and a new bloc. The bloc has
        // to be in place before the card, which is given it on construction.
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
        showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
        // The server's record runs on through the cases, so the counts are compared with those
        // taken at the start of each.
        const qsizetype revocationsBefore = server.requestsTo(QStringLiteral("/auth/sessions/s1")).size();
        const qsizetype signOutsBefore = server.requestsTo(QStringLiteral("/auth/logout")).size();
        server.on("DELETE", "/auth/sessions/s1", CannedResponse::json(200, ""));
        // Set after the first load, so that this answer goes to the reload that follows the
        // revocation.
        server.on("GET", "/auth/sessions", c.reload);
        list()->setFocus();
        ASSERT_EQ(list()->currentIndex().row(), 0) << c.name;
        QTest::keyClick(list(), Qt::Key_Delete);
        ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); })) << c.name;
        QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/sessions/s1")).size() == revocationsBefore + 1; }))
            << c.name;
        if (c.signsOut) {
            EXPECT_TRUE(signedOut()) << c.name;
            EXPECT_EQ(card->bloc()->state(), AuthSessionListState(Loading{})) << c.name;
            // The local state may change before the service has heard of it, hence a separate wait
            // for the logout request.
            EXPECT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/logout")).size() == signOutsBefore + 1; }))
                << c.name;
        } else {
            // The old list would satisfy loads() by itself; the ids show that the new one has
            // arrived.
            ASSERT_TRUE(waitUntil([&] { return loads() && shownIds() == QStringList({"s2"}); })) << c.name;
            pump(50ms);
            EXPECT_FALSE(std::holds_alternative<authentication_state::Unauthenticated>(authenticationBloc->state())) << c.name;
            EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout")).size(), signOutsBefore) << c.name;
        }
        delete card;
    }
}

TEST_F(SessionsFixture, ClickingTheDeleteButtonOfTheCurrentSessionWarnsOfThisDevice) {
    showCardWith(listOf({session("s1", ago(1min))}));
    const QRect row = list()->visualRect(model().index(0));
    // The button is painted inside the row and is no widget of its own, so its place is worked out
    // from the row's rectangle and the click goes to the viewport.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, AuthSessionCard::deleteButtonRect(row).center());
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    QStringList labels;
    for (auto* label : question()->findChildren<QLabel*>())
        labels << label->text();
    // The wording differs from that for another session, which speaks of "the device that is using
    // this session".
    EXPECT_TRUE(labels.contains(QStringLiteral("Are you sure you want to delete this session? You will be logged out on this device.")));
    QTest::keyClick(question(), Qt::Key_Escape);
}

TEST_F(SessionsFixture, ASessionWithoutIdIsNeverDeleted) {
    // The session without an id is the newer one, so it takes row 0, which becomes current on
    // focus.
    showCardWith(listOf({session(nullptr, ago(1min)), session("s1", ago(1h))}));
    list()->setFocus();
    ASSERT_EQ(list()->currentIndex().row(), 0);
    const ScopedLogCapture capture;
    QTest::keyClick(list(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !capture->messagesOf(QStringLiteral("AuthSessionCard")).isEmpty(); }));
    pump(50ms);
    // The question is asked and even confirmed, and yet nothing more is logged or sent: without an
    // id there is no address to delete.
    EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthSessionCard")), QStringList({"confirmed: true"}));
    EXPECT_EQ(server.requests().size(), 1) << "only the list was fetched";
}

// A deletion that fails leaves the list as it is and says so; one of a session that has ended already
// (a 404: an earlier try that the service did perform, say) reloads the list instead.
TEST_F(SessionsFixture, AFailedDeleteChangesNothingButSaysSo) {
    // Pairs each answer to the deletion with whether the list is fetched again and what the snack
    // bar says; an empty text means no message.
    struct Case {
        const char* name;
        CannedResponse answer;
        bool reloads;
        QString said;
    };
    const Case cases[] = {
        {"a refusal", CannedResponse::json(500, ""), false, QStringLiteral("Could not delete the session.")},
        {"a lost answer", CannedResponse::closingMidAnswer(), false, QStringLiteral("Could not delete the session.")},
        {"gone already", CannedResponse::json(404, ""), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
        server.on("DELETE", "/auth/sessions/s2", c.answer);
        const qsizetype loadsBefore = server.requestsTo(QStringLiteral("/auth/sessions")).size();
        const qsizetype deletesBefore = server.requestsTo(QStringLiteral("/auth/sessions/s2")).size();
        const AuthSessionListState before = card->bloc()->state();
        std::vector<AuthSessionListState> states;
        // Records each change of state, so that a brief switch to Loading and back would show even
        // though the final state equals the first.
        QObject::connect(card->bloc().get(), &BlocBase::stateChanged, [&] { states.push_back(card->bloc()->state()); });
        // Adds the event straight to the bloc, without the dialog, as the answer to the request is
        // what matters here.
        card->bloc()->add(auth_session_list_event::DeleteAuthSession{QStringLiteral("s2")});
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/sessions/s2")).size() > deletesBefore; }));
        if (c.reloads) {
            EXPECT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/sessions")).size() == loadsBefore + 1; }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
            EXPECT_TRUE(states.empty());
            EXPECT_EQ(card->bloc()->state(), before);
            EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions")).size(), loadsBefore);
        }
        EXPECT_EQ(message(), c.said);
        delete card;
        card = nullptr;
        // The window and its snack bar outlive the card; a message left showing would be read as
        // that of the next case.
        SnackBar::of(&window).hide();
    }
}

// Leaving the page ends its work: a deletion answered afterwards reloads nothing, and a reload that
// would fail signs nobody out.
TEST_F(SessionsFixture, WorkFinishingAfterThePageWentDoesNothingMore) {
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
    // A held answer keeps the deletion under way until release() is called, which makes it certain
    // that the card goes first.
    server.on("DELETE", "/auth/sessions/s2", CannedResponse::json(200, "").held());
    // If a reload did happen it would fail and sign the user out, so a mistake would show in the
    // checks at the end.
    server.on("GET", "/auth/sessions", CannedResponse::json(500, ""));
    card->bloc()->add(auth_session_list_event::DeleteAuthSession{QStringLiteral("s2")});
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // A weak pointer, because a shared one would keep the bloc alive and the wait for its end
    // below would never succeed.
    const std::weak_ptr<AuthSessionListBloc> bloc = card->bloc();
    delete card;
    card = nullptr;
    server.release();
    ASSERT_TRUE(waitUntil([&] { return bloc.expired(); })) << "the deletion never ended";
    pump(100ms);
    // The one request is the first load, made before the page went.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions")).size(), 1) << "the list was loaded again";
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/logout")).isEmpty());
    EXPECT_FALSE(std::holds_alternative<authentication_state::Unauthenticated>(authenticationBloc->state()));
}

// Of the three other sessions s3 fails, so the message counts 1 and the reloaded list still holds
// it next to the current one.
TEST_F(SessionsFixture, SigningOutTheOthersReloadsOnceAndCountsWhatFailed) {
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h)), session("s3", ago(2h)), session("s4", ago(3h))}));
    server.on("DELETE", "/auth/sessions/s2", CannedResponse::json(200, ""));
    server.on("DELETE", "/auth/sessions/s3", CannedResponse::json(500, ""));
    server.on("DELETE", "/auth/sessions/s4", CannedResponse::json(200, ""));
    auto* signOutOthers = card->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey);
    ASSERT_TRUE(signOutOthers->isEnabled());
    QTest::mouseClick(signOutOthers, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    EXPECT_EQ(question()->windowTitle(), QStringLiteral("Sign Out Other Sessions"));
    // Scripted before the confirming click, since the reload follows the deletions without a
    // further step by the test.
    server.on("GET", "/auth/sessions", CannedResponse::json(200, listOf({session("s1", ago(1min)), session("s3", ago(2h))})));
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return message() == QStringLiteral("1 session could not be signed out"); }));
    ASSERT_TRUE(waitUntil([&] { return loads() && shownIds() == QStringList({"s1", "s3"}); }));
    pump(50ms);
    // One load and one reload for three deletions, not a reload after each; the current session
    // was never asked to go.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions")).size(), 2);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/sessions/s1")).isEmpty());

    server.on("DELETE", "/auth/sessions/s3", CannedResponse::json(200, ""));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, listOf({session("s1", ago(1min))})));
    // Now the deletion of s3 succeeds, and the list shrinks to the current session.
    card->bloc()->add(auth_session_list_event::DeleteOtherAuthSessions{});
    ASSERT_TRUE(waitUntil([&] { return loads() && shownIds() == QStringList({"s1"}); }));
    EXPECT_FALSE(signOutOthers->isEnabled()) << "only this session is left";
}

// The delete glyph behaves as a button: hover and pressed states, a pointing hand and a tooltip.
TEST_F(SessionsFixture, TheDeleteGlyphBehavesAsAButton) {
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
    QWidget* viewport = list()->viewport();
    const QRect button = AuthSessionCard::deleteButtonRect(list()->visualRect(model().index(1)));
    // Draws the button's area of the viewport afresh on each call, so the images differ only if
    // the glyph is painted differently.
    const auto drawn = [&] { return viewport->grab(button).toImage(); };
    const QImage resting = drawn();

    QTest::mouseMove(viewport, button.center());
    const QImage hovered = drawn();
    EXPECT_NE(hovered, resting) << "no hover state";
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    // Sent by hand, so the test need not wait for the delay before a tooltip.
    QHelpEvent help(QEvent::ToolTip, button.center(), viewport->mapToGlobal(button.center()));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Delete session"));
    QToolTip::hideText();

    // Press and release are separate so that a picture can be taken in between; the question comes
    // with the release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, button.center());
    EXPECT_NE(drawn(), hovered) << "no pressed state";
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); })) << "the click asks to delete";
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::cancelButtonKey), Qt::LeftButton);
    // The dialog has to be gone before the pointer moves on, as the row is looked at again below.
    ASSERT_TRUE(waitUntil([&] { return !question(); }));

    // The middle of the row lies beside the delete button, so moving there takes the pointer off
    // it.
    const QPoint beside = list()->visualRect(model().index(1)).center();
    QTest::mouseMove(viewport, beside);
    EXPECT_EQ(drawn(), resting) << "the hover ends with the pointer elsewhere";
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);
}

// A question whose yes cannot be undone answers no to Enter.
TEST_F(SessionsFixture, DestructiveQuestionsDefaultToCancel) {
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    // The table is written before a card exists. That works because the functions look up the list
    // and the button when they are called, not when they are stored.
    const Case cases[] = {
        {"Delete Session",
         [&] {
             list()->setFocus();
             QTest::keyClick(list(), Qt::Key_Down);
             QTest::keyClick(list(), Qt::Key_Delete);
         }},
        {"Sign Out Other Sessions",
         [&] { QTest::mouseClick(card->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey), Qt::LeftButton); }},
    };
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask();
        ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); }));
        EXPECT_EQ(question()->windowTitle(), QString::fromUtf8(c.name));
        auto* cancel = question()->findChild<QPushButton*>(ConfirmDialog::cancelButtonKey);
        auto* confirm = question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey);
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_FALSE(confirm->isDefault());
        // Being the default is not enough: a focused OK button could take the key itself, so the
        // focus must be on Cancel too.
        EXPECT_EQ(question()->focusWidget(), cancel);
        EXPECT_EQ(confirm->text(), QStringLiteral("OK"));
        QTest::keyClick(question(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !question() || !question()->isVisible(); }));
        pump(50ms);
        // Both questions would delete s2 if they were confirmed, so one address covers both cases.
        EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/sessions/s2")).isEmpty());
        // The second question needs the window active again once the first dialog has closed.
        QApplication::setActiveWindow(&window);
    }
}

TEST_F(SessionsFixture, TabReachesEveryControlAndThePasswordRowOpensTheDialog) {
    showCardWith(listOf({session("s1", ago(1min)), session("s2", ago(1h))}));
    card->findChild<QWidget*>(SecuritySettingsCard::editPasswordButtonKey)->setFocus();
    QStringList order;
    // Notes the focused widget before each Tab, so the starting button is the first of the four
    // names. The keys by which widgets are found are also their object names, which makes the
    // lists comparable.
    for (int i = 0; i < 4; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({SecuritySettingsCard::editPasswordButtonKey, SecuritySettingsCard::signOutOthersButtonKey,
                                  SecuritySettingsCard::refreshButtonKey, AuthSessionList::listKey}));
    // The loop ends with a Tab out of the list, so the focus is put back before Space presses the
    // button.
    card->findChild<QWidget*>(SecuritySettingsCard::editPasswordButtonKey)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ChangePasswordDialog*>() != nullptr; }));
    // Closes the dialog so that it does not stay open when the fixture is taken down.
    QTest::keyClick(window.findChild<ChangePasswordDialog*>(), Qt::Key_Escape);
}

TEST_F(SessionsFixture, RefreshFetchesAgain) {
    showCardWith(listOf({session("s1", ago(1min))}));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, listOf({session("s1", ago(1min)), session("s2", ago(1h))})));
    QTest::mouseClick(card->findChild<QWidget*>(SecuritySettingsCard::refreshButtonKey), Qt::LeftButton);
    // The first list has one session and is loaded already, so the wait is for the second session
    // to appear.
    ASSERT_TRUE(waitUntil([&] { return loads() && shownIds().size() == 2; }));
}

} // namespace
