/*
 * Checks how a signed-in user's names are edited, validated, saved and cancelled on the account
 * settings page. One group of tests sends events straight to the bloc behind the name form,
 * another works the page in a router with mouse, keyboard and accessibility calls, and one
 * compares form values without a fixture. The fixtures share a scripted server: a test sets the
 * canned answer, acts, then looks at state, widgets, log lines and recorded requests. Handlers and
 * answers run from the event loop, so a drain, pump or waitUntil has to come between an action and
 * its check.
 */
#include "support/signed_in_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/text_field.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/profile_settings_card.h"
#include "screens/common/confirm_dialog.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAccessible>
#include <QTest>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;
using namespace profile_settings_card_event;
using namespace profile_settings_card_state;
using namespace std::chrono_literals;

namespace {

// Has to equal the user that signIn() without arguments yields, since the tests compare whole
// states against it. A test that saves copies it and changes the one name it typed.
const User named{QStringLiteral("u1"), QStringLiteral("vet@x.org"), QStringLiteral("Doc"), QStringLiteral("Ann"), QStringLiteral("Lee")};

// Edit mode marks its inputs dirty from the start, even before a key is pressed, so the expected
// inputs are built dirty too. A pure input with the same text would print isPure: true and not
// match.
NameInput typed(const char* value) { return NameInput::dirty(QString::fromUtf8(value)); }

class ProfileFixture : public SignedInFixture {
public:
    // Counts from the start of the test, not since the last call; the comparison adds 1 for a PUT
    // and 0 for another method.
    qsizetype puts() const {
        qsizetype count = 0;
        for (const RecordedRequest& request : server.requestsTo(profilePath))
            count += request.method == "PUT";
        return count;
    }
};

class ProfileBloc : public ProfileFixture {
public:
    // signIn() has to come first: the first state of the bloc already carries the signed-in user,
    // which the tests read without sending an event.
    void SetUp() override {
        signIn();
        bloc = std::make_shared<ProfileSettingsCardBloc>(authenticationBloc, userRepository);
    }
    // Long enough for the handler to start and change the state, but no promise that a server
    // answer has arrived. Tests that save therefore go on with waitUntil.
    void settle(ProfileSettingsCardEvent event) {
        bloc->add(std::move(event));
        drain();
        pump(20ms);
    }
    // Whatever is not a PUT on the profile path counts as a read. Signing in may already have
    // caused some, so tests take a baseline and compare against it instead of expecting a fixed
    // number.
    qsizetype gets() const { return server.requestsTo(profilePath).size() - puts(); }

    std::shared_ptr<ProfileSettingsCardBloc> bloc;
};

// Builds an expected edit state. isValid is stated by the caller rather than worked out from the
// names, so a wrong validity in the bloc shows up as a mismatch.
EditMode editing(User user, NameInput displayName, NameInput firstName, NameInput lastName, bool isValid,
                 SubmissionStatus status = SubmissionStatus::initial, std::optional<QString> errorMessage = std::nullopt) {
    // The inner braces fill the submission part in the order status, errorMessage, isValid, which
    // is not the order of the parameters.
    return {{status, std::move(errorMessage), isValid}, std::move(user), std::move(displayName), std::move(firstName), std::move(lastName)};
}

} // namespace

// The steps run on one bloc, each starting from the state the step before left behind, so they
// cannot be reordered or taken out singly. After "first name typed", for example, "Anna" stays in
// the expected states until the second edit event resets it to "Ann".
TEST_F(ProfileBloc, EditChangeCancelAndSaveStepByStep) {
    struct Step {
        const char* name;
        ProfileSettingsCardEvent event;
        ProfileSettingsCardState expected;
    };
    // An event without text stands for a cleared field, which makes the form invalid, as do 51
    // letters. The save sent while the first name is empty must leave the state exactly as it was.
    const Step steps[] = {
        {"edit", EditNameSettings{}, editing(named, typed("Doc"), typed("Ann"), typed("Lee"), true)},
        {"first name cleared", FirstNameChanged{}, editing(named, typed("Doc"), typed(""), typed("Lee"), false)},
        {"invalid save ignored", SaveNameSettings{}, editing(named, typed("Doc"), typed(""), typed("Lee"), false)},
        {"first name typed", FirstNameChanged{QStringLiteral("Anna")}, editing(named, typed("Doc"), typed("Anna"), typed("Lee"), true)},
        {"last name too long", LastNameChanged{QString(51, QChar('x'))},
         editing(named, typed("Doc"), typed("Anna"), NameInput::dirty(QString(51, QChar('x'))), false)},
        {"last name typed", LastNameChanged{QStringLiteral("Li")}, editing(named, typed("Doc"), typed("Anna"), typed("Li"), true)},
        {"display name typed", DisplayNameChanged{QStringLiteral("Dr A")}, editing(named, typed("Dr A"), typed("Anna"), typed("Li"), true)},
        {"edit again drops what was typed", EditNameSettings{}, editing(named, typed("Doc"), typed("Ann"), typed("Lee"), true)},
        {"cancel", CancelNameSettingsEditMode{}, Initial{named}},
    };
    EXPECT_EQ(bloc->state(), ProfileSettingsCardState(Initial{named}));
    for (const Step& step : steps) {
        settle(step.event);
        // A mismatch does not end the loop, so a first failing step can drag later ones with it;
        // read the first reported name first.
        EXPECT_EQ(toString(bloc->state()), toString(step.expected)) << step.name;
    }
    // One step did ask for a save, so this shows that the invalid form sent nothing.
    EXPECT_EQ(puts(), 0);
}

// Follows a save through two blocs: the PUT answer becomes the card's user, then the
// authentication bloc reads the profile again and takes over the same names.
TEST_F(ProfileBloc, SavedNamesComeBackFromTheServiceAndTheSignedInUserFollows) {
    const char* stored = R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Anna","lastName":"Lee"})";
    server.on("PUT", profilePath, CannedResponse::json(200, stored));
    settle(EditNameSettings{});
    settle(FirstNameChanged{QStringLiteral("Anna")});
    // Taken after the typing and before the save, so the one extra read expected below can only
    // belong to the save.
    const qsizetype readsBefore = gets();
    // Changed before the save because the re-read follows the PUT without a further event from the
    // test; with the old answer the signed-in user would go back to "Ann".
    server.on("GET", profilePath, CannedResponse::json(200, stored));
    settle(SaveNameSettings{});
    User anna = named;
    anna.firstName = QStringLiteral("Anna");
    ASSERT_TRUE(waitUntil([&] { return bloc->state() == ProfileSettingsCardState(Initial{anna}); }));
    // A wait of its own, since the card can show the new name before the authentication bloc has
    // its answer. get_if gives null in other states, so the check then simply tries again.
    EXPECT_TRUE(waitUntil([&] {
        const auto* signedIn = std::get_if<authentication_state::Authenticated>(&authenticationBloc->state());
        return signedIn && signedIn->user == anna;
    }));
    EXPECT_EQ(gets(), readsBefore + 1);
    // No PUT was sent before the save, so the requests recorded until then number readsBefore.
    // With 2 earlier reads they sit at indexes 0 and 1, and the PUT is at index 2.
    const QJsonDocument sent = QJsonDocument::fromJson(server.requestsTo(profilePath)[readsBefore].body);
    EXPECT_EQ(sent[QStringLiteral("firstName")].toString(), QStringLiteral("Anna"));
}

// A refused save returns to edit mode with the typed names, a failure status and a message for the
// user, while the form itself still counts as valid.
TEST_F(ProfileBloc, AFailedSaveKeepsTheTypedNamesInEditMode) {
    server.on("PUT", profilePath, CannedResponse::json(500, "{}"));
    settle(EditNameSettings{});
    settle(FirstNameChanged{QStringLiteral("Anna")});
    const qsizetype readsBefore = gets();
    // Started after edit mode was entered, because that step logs lines of its own under the same
    // logger and would break the count of one below.
    const ScopedLogCapture capture;
    settle(SaveNameSettings{});
    ASSERT_TRUE(waitUntil([&] { return puts() == 1; }));
    const EditMode failed = editing(named, typed("Doc"), typed("Anna"), typed("Lee"), true, SubmissionStatus::failure,
                                    QStringLiteral("Could not save the name settings"));
    ASSERT_TRUE(waitUntil([&] { return bloc->state() == ProfileSettingsCardState(failed); }));
    const QStringList shouts = capture->messagesOf(QStringLiteral("ProfileSettingsCardBloc"));
    ASSERT_EQ(shouts.size(), 1);
    EXPECT_TRUE(shouts[0].startsWith(QStringLiteral("error while updating user: ")));
    // Time for an unwanted re-read to reach the server; checking at once would pass even if one
    // were on its way.
    pump(50ms);
    EXPECT_EQ(gets(), readsBefore) << "the signed-in user is not read again";
    // The next change clears the failure status. std::get throws if the bloc has left edit mode,
    // which fails the test as well.
    settle(LastNameChanged{QStringLiteral("Li")});
    EXPECT_EQ(std::get<EditMode>(bloc->state()).status, SubmissionStatus::initial);
}

// The cancel takes effect while the save is still running, and the late answer then replaces the
// user without going back to edit mode.
TEST_F(ProfileBloc, ACancelDuringASaveIsFollowedByTheSavedUser) {
    const char* stored = R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Anna","lastName":"Lee"})";
    // A held answer stays at the server until release(), which keeps the save running for as long
    // as the test needs.
    server.on("PUT", profilePath, CannedResponse::json(200, stored).held());
    settle(EditNameSettings{});
    settle(FirstNameChanged{QStringLiteral("Anna")});
    settle(SaveNameSettings{});
    // Makes sure the PUT has reached the server before the cancel; otherwise the test could cancel
    // a save that had not begun.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    settle(CancelNameSettingsEditMode{});
    EXPECT_EQ(bloc->state(), ProfileSettingsCardState(Initial{named}));
    server.release();
    User anna = named;
    anna.firstName = QStringLiteral("Anna");
    EXPECT_TRUE(waitUntil([&] { return bloc->state() == ProfileSettingsCardState(Initial{anna}); }));
}

// Pins the exact log text of entering and leaving edit mode. A changed name expects an empty list,
// so typing must not write names to this logger.
TEST_F(ProfileBloc, EnteringAndLeavingEditModeLogTheNewStateLiterally) {
    const QString user = QStringLiteral("User(id: u1, email: vet@x.org, displayName: Doc, firstName: Ann, lastName: Lee)");
    const struct Step {
        const char* name;
        ProfileSettingsCardEvent event;
        QStringList logged;
    } steps[] = {
        {"edit", EditNameSettings{},
         {"Editing name settings",
          "State: ProfileSettingsCardState.editMode(user: " + user +
              ", status: SubmissionStatus.initial, displayName: NameInput(value: Doc, isPure: false), firstName: NameInput(value: "
              "Ann, isPure: false), lastName: NameInput(value: Lee, isPure: false), isValid: true, errorMessage: null)"}},
        {"name changed", FirstNameChanged{QStringLiteral("Anna")}, {}},
        {"cancel", CancelNameSettingsEditMode{},
         {"Cancelled name settings edit mode", "State: ProfileSettingsCardState.initial(user: " + user + ")"}},
    };
    for (const Step& step : steps) {
        // A new capture for each step, so the expected list holds the lines of that step alone.
        const ScopedLogCapture capture;
        settle(step.event);
        EXPECT_EQ(capture->messagesOf(QStringLiteral("ProfileSettingsCardBloc")), step.logged) << step.name;
    }
}

// A rejected event leaves the state at Initial, so the cases do not influence one another and
// their order is free.
TEST_F(ProfileBloc, OutsideEditModeChangesSavesAndCancelsFail) {
    const std::pair<ProfileSettingsCardEvent, const char*> cases[] = {
        {DisplayNameChanged{QStringLiteral("x")}, "Can't change display name when not in edit mode"},
        {FirstNameChanged{QStringLiteral("x")}, "Can't change display name when not in edit mode"},
        {LastNameChanged{QStringLiteral("x")}, "Can't change display name when not in edit mode"},
        {SaveNameSettings{}, "Can't save when not in edit mode"},
        {CancelNameSettingsEditMode{}, "User not loaded"},
    };
    for (const auto& [event, error] : cases) {
        const ScopedLogCapture capture;
        settle(event);
        EXPECT_EQ(bloc->state(), ProfileSettingsCardState(Initial{named}));
        const QStringList lines = capture->messagesOf(QStringLiteral("ProfileSettingsCardBloc"));
        // Asserted before lines[0] is read. Just the end of the line is compared, which leaves the
        // text in front of the error open.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QString::fromUtf8(error))) << lines[0].toStdString();
    }
    EXPECT_EQ(puts(), 0);
}

// The comparison needs neither a page nor a bloc, so it is tested as a plain function.
TEST(NameSettingsForm, IsChangedUnlessEveryNameEqualsItsSavedValue) {
    // A name that was never saved is nullopt, while its field shows "-". The two do not count as
    // equal, so the form is changed before anything is typed.
    const User absent{QStringLiteral("u1"), QStringLiteral("e"), std::nullopt, std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        User user;
        const char *displayName, *firstName, *lastName;
        bool changed;
    };
    const Case cases[] = {
        {"unchanged", named, "Doc", "Ann", "Lee", false},
        {"display name changed", named, "Dr", "Ann", "Lee", true},
        {"last name changed", named, "Doc", "Ann", "Le", true},
        {"names never saved", absent, "-", "-", "-", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameSettings::isFormChanged(c.user, typed(c.displayName), typed(c.firstName), typed(c.lastName)), c.changed) << c.name;
}

namespace {

// The page in a router, signed in, against a scripted service and the real keychain.
class AccountSettingsFixture : public ProfileFixture {
public:
    // What the page started (the session list's fetch, a sign-out) ends while the repositories live.
    ~AccountSettingsFixture() override {
        // A derived destructor body runs before the base classes are torn down, so the event loop
        // can still finish pending work here with the server and repositories in place.
        router.reset();
        pump(100ms);
    }
    // Signing in is left to the test and comes before this call; without it the page opens for
    // nobody. The helpers below dereference page, so they can be used once this has run.
    void open() {
        router = std::make_unique<Router>(
            std::vector<Route>{{QStringLiteral("/account-settings"),
                                [this] {
                                    // Runs when the router builds the route, not when the table is
                                    // made. It reads the router member, which is still empty until
                                    // make_unique has returned.
                                    page = new AccountSettingsPage(AppContext{authRepository, userRepository, authenticationBloc, *router, AppPolicy{}});
                                    return page;
                                }},
                               {QStringLiteral("/"), [] { return new QLabel(QStringLiteral("dashboard")); }}},
            QStringLiteral("/account-settings"), nullptr);
        // Set before start(), because the page asks for the session list as soon as it is built.
        server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
        router->view()->resize(900, 700);
        router->view()->show();
        // Qt gives hasFocus() as true just for a widget in the active window, and several tests
        // check where the focus landed.
        QApplication::setActiveWindow(router->view());
        router->start();
        drain();
    }
    // findChild gives null for a key that is not on the page, and the callers use the result
    // directly.
    QLineEdit* field(const QString& key) const { return page->findChild<QLineEdit*>(key); }
    QString errorUnder(const QString& key) const {
        auto* error = page->findChild<QLabel*>(TextField::errorKeyOf(key));
        // isVisibleTo asks whether the label is hidden relative to the page, whatever the window's
        // own state. A hidden label may still hold old text, so it is reported as no error.
        return error->isVisibleTo(page) ? error->text() : QString();
    }
    QPushButton* saveButton() const { return page->findChild<QPushButton*>(NameSettings::saveButtonKey); }
    QToolButton* editButton() const { return page->findChild<QToolButton*>(NameSettings::editButtonKey); }
    ProfileSettingsCardBloc& bloc() const { return *page->profileCard().nameSettings().bloc(); }
    // The order is display name, first name, last name; tests also index into it, with [0] for the
    // display name and [2] for the last name.
    QStringList names() const {
        return {field(NameSettings::displayNameInputKey)->text(), field(NameSettings::firstNameInputKey)->text(),
                field(NameSettings::lastNameInputKey)->text()};
    }
    // Null while no dialog exists. Tests wait for it to exist and to be visible before they click,
    // and wait for null again after it was dismissed.
    ConfirmDialog* question() const { return router->view()->findChild<ConfirmDialog*>(); }
    void edit() {
        QTest::mouseClick(editButton(), Qt::LeftButton);
        drain();
    }
    // An "a" added to the first name and saved through the question, the answer (the stored "Anna")
    // held back.
    bool saveOfAnnaHeld() {
        // The answer is set before the form is touched, so the save cannot meet an unscripted
        // path.
        server.on("PUT", profilePath,
                  CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Anna","lastName":"Lee"})").held());
        edit();
        QLineEdit* first = field(NameSettings::firstNameInputKey);
        typeInto(first, QStringLiteral("a"));
        QTest::keyClick(first, Qt::Key_Return);
        // Returns false instead of asserting, because a fatal googletest assertion needs a
        // function that returns void. The caller wraps the call in ASSERT_TRUE.
        if (!waitUntil([&] { return question() && question()->isVisible(); }))
            return false;
        QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
        // True means the PUT has arrived and is waiting; the test then has to call
        // server.release() to let the save end.
        return waitUntil([&] { return server.heldCount() == 1; });
    }

    std::unique_ptr<Router> router;
    // Becomes null by itself when the page is destroyed, so a test can tell a kept page from a
    // replaced one.
    QPointer<AccountSettingsPage> page;
};

} // namespace

TEST_F(AccountSettingsFixture, ShowsTheEmailAndTheSavedNamesReadOnly) {
    signIn();
    open();
    EXPECT_EQ(page->scaffold().findChild<QLabel*>(Scaffold::titleKey)->text(), QStringLiteral("Quillet - Account Settings"));
    EXPECT_EQ(field(ProfileSettingsCard::emailInputKey)->text(), QStringLiteral("vet@x.org"));
    EXPECT_EQ(names(), QStringList({"Doc", "Ann", "Lee"}));
    EXPECT_TRUE(field(NameSettings::firstNameInputKey)->isReadOnly());
    EXPECT_FALSE(saveButton()->isVisible());
}

// Dictation and voice control set a field's text through the accessibility interface, with no key
// pressed: it counts as typed.
TEST_F(AccountSettingsFixture, TextSetThroughTheAccessibilityInterfaceCountsAsTyped) {
    signIn();
    open();
    for (const QString& key : {NameSettings::displayNameInputKey, NameSettings::firstNameInputKey, NameSettings::lastNameInputKey}) {
        SCOPED_TRACE(key.toStdString());
        // Each round enters edit mode and leaves it by Escape, so the next key starts again from
        // the saved names with Save disabled.
        edit();
        ASSERT_FALSE(saveButton()->isEnabled()) << "nothing changed yet";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field(key));
        ASSERT_NE(accessible, nullptr);
        // Replaces the whole text, so "Doc" becomes "Dora" and not "DocDora".
        accessible->setText(QAccessible::Value, QStringLiteral("Dora"));
        EXPECT_EQ(field(key)->text(), QStringLiteral("Dora"));
        EXPECT_TRUE(waitUntil([&] { return saveButton()->isEnabled(); }));
        QTest::keyClick(field(key), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return editButton()->isVisible(); }));
    }
    EXPECT_EQ(names(), QStringList({"Doc", "Ann", "Lee"})) << "cancelled, the saved names come back";
}

// The profile has no names at all. The dash is what the field shows, and since it differs from the
// absent saved name, Save is enabled without any typing.
TEST_F(AccountSettingsFixture, AbsentNamesShowADashAndCanBeSavedAtOnce) {
    signIn(R"({"id":"u1","email":"vet@x.org"})");
    open();
    EXPECT_EQ(names(), QStringList({"-", "-", "-"}));
    edit();
    EXPECT_TRUE(saveButton()->isEnabled()) << "no saved name equals \"-\"";
    EXPECT_FALSE(field(NameSettings::firstNameInputKey)->isReadOnly());
}

// open() without signIn(): the card falls back to the placeholder user, with dashes for the names
// and an empty email.
TEST_F(AccountSettingsFixture, NobodySignedInShowsThePlaceholder) {
    open();
    EXPECT_EQ(names(), QStringList({"-", "-", "-"}));
    EXPECT_TRUE(field(ProfileSettingsCard::emailInputKey)->text().isEmpty());
    EXPECT_EQ(userOf(bloc().state()), placeholderUser());
}

TEST_F(AccountSettingsFixture, SaveFollowsChangesAndValidity) {
    signIn();
    open();
    const ScopedLogCapture capture;
    edit();
    EXPECT_TRUE(field(NameSettings::displayNameInputKey)->hasFocus());
    EXPECT_FALSE(saveButton()->isEnabled()) << "unchanged";
    // The exact list also shows that the comparison ran once on entering edit mode; a second run
    // would add three more lines.
    EXPECT_EQ(capture->messagesOf(QStringLiteral("NameSettings")),
              QStringList({"user.displayName: Doc", "displayName.value: Doc", "isFormChanged: false"}));
    QLineEdit* first = field(NameSettings::firstNameInputKey);
    typeInto(first, QStringLiteral("e"));
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_EQ(capture->messagesOf(QStringLiteral("NameSettings")).last(), QStringLiteral("isFormChanged: true"));
    // "Anne" goes back to "Ann". Save depends on the comparison with the saved value, not on
    // whether a key was pressed.
    QTest::keyClick(first, Qt::Key_Backspace);
    drain();
    EXPECT_FALSE(saveButton()->isEnabled()) << "typed back to the saved value";
    // An empty name does differ from "Ann", so here it is validity and not the comparison that
    // keeps Save disabled.
    first->selectAll();
    QTest::keyClick(first, Qt::Key_Backspace);
    drain();
    EXPECT_EQ(errorUnder(NameSettings::firstNameInputKey), QStringLiteral("First Name cannot be empty"));
    EXPECT_FALSE(saveButton()->isEnabled());
    QTest::keyClick(first, Qt::Key_Return);
    // Gives a dialog time to appear, so that finding none means something.
    pump(30ms);
    EXPECT_EQ(question(), nullptr) << "Enter does nothing while Save is disabled";
}

// States that lag behind the keystrokes never rewrite the field, so the cursor stays where the user
// is typing inside a name.
TEST_F(AccountSettingsFixture, TypingInsideANameKeepsTheCursorThere) {
    signIn();
    open();
    edit();
    QLineEdit* first = field(NameSettings::firstNameInputKey);
    first->setFocus();
    // The cursor sits between "A" and "nn", so typing "xy" gives "Axynn" with the cursor at 1 + 2
    // = 3. Writing the text back with setText would move it to the end, at 5.
    first->setCursorPosition(1);
    QTest::keyClicks(first, QStringLiteral("xy"));
    drain();
    EXPECT_EQ(first->text(), QStringLiteral("Axynn"));
    EXPECT_EQ(first->cursorPosition(), 3);
    EXPECT_EQ(std::get<EditMode>(bloc().state()).firstName.value(), QStringLiteral("Axynn"));
}

TEST_F(AccountSettingsFixture, EnterAsksFirstAndOnlySaveSaves) {
    signIn();
    open();
    edit();
    QLineEdit* last = field(NameSettings::lastNameInputKey);
    typeInto(last, QStringLiteral("x"));
    // Both ways of declining leave the form in edit mode with "Leex" typed, which is why the next
    // Return can ask again.
    for (const bool byEscape : {false, true}) {
        QTest::keyClick(last, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); }));
        EXPECT_EQ(question()->windowTitle(), QStringLiteral("Save Name Settings"));
        if (byEscape)
            QTest::keyClick(question(), Qt::Key_Escape);
        else
            QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::cancelButtonKey), Qt::LeftButton);
        // Waits until the dialog is gone; the next round would otherwise find the old one and act
        // on it.
        ASSERT_TRUE(waitUntil([&] { return !question(); }));
    }
    pump(30ms);
    EXPECT_EQ(puts(), 0);
    // Scripted after the declined rounds, which must not send a PUT. The names checked below come
    // from this answer.
    server.on("PUT", profilePath, CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Ann","lastName":"Leex"})"));
    QTest::keyClick(last, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); }));
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<Initial>(bloc().state()); }));
    EXPECT_EQ(names(), QStringList({"Doc", "Ann", "Leex"}));
    EXPECT_EQ(puts(), 1);
}

TEST_F(AccountSettingsFixture, EscapeCancelsAndRestoresTheSavedNames) {
    signIn();
    open();
    edit();
    // typeInto adds at the end, so "Doc" and "tor" make "Doctor".
    typeInto(field(NameSettings::displayNameInputKey), QStringLiteral("tor"));
    EXPECT_EQ(names()[0], QStringLiteral("Doctor"));
    QTest::keyClick(field(NameSettings::displayNameInputKey), Qt::Key_Escape);
    drain();
    EXPECT_EQ(names(), QStringList({"Doc", "Ann", "Lee"}));
    EXPECT_TRUE(editButton()->isVisible());
    EXPECT_TRUE(editButton()->hasFocus()) << "the keyboard user lands on the edit button again";
}

TEST_F(AccountSettingsFixture, AFailedSaveSaysSoAndKeepsWhatWasTyped) {
    signIn();
    open();
    // The connection breaks instead of returning an error status, yet the user gets the same
    // message as for a refused save.
    server.on("PUT", profilePath, CannedResponse::closingMidAnswer());
    edit();
    typeInto(field(NameSettings::firstNameInputKey), QStringLiteral("a"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); }));
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    auto& snackBar = SnackBar::of(page);
    ASSERT_TRUE(waitUntil([&] { return snackBar.isVisible(); }));
    EXPECT_EQ(snackBar.text(), QStringLiteral("Could not save the name settings"));
    EXPECT_EQ(names(), QStringList({"Doc", "Anna", "Lee"}));
    EXPECT_TRUE(saveButton()->isVisible());
    // The window's focus widget: the offscreen platform does not activate the window again after the dialog.
    EXPECT_EQ(router->view()->focusWidget(), saveButton()) << "the pressed button was hidden by the progress while the save ran";
    EXPECT_FALSE(field(NameSettings::firstNameInputKey)->isReadOnly());

    // Hidden by hand so that the wait below sees a new showing; a bar left over from the first
    // failure would satisfy it at once.
    snackBar.hide();
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return question() && question()->isVisible(); }));
    QTest::mouseClick(question()->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return snackBar.isVisible(); })) << "a second failure is told again";
    EXPECT_EQ(puts(), 2);
}

// A running save cannot be doubled; what is typed meanwhile was not sent, so it stays in edit mode
// against the names now stored.
TEST_F(AccountSettingsFixture, NamesTypedDuringASaveStayToBeSavedNext) {
    signIn();
    open();
    ASSERT_TRUE(saveOfAnnaHeld());
    EXPECT_TRUE(page->findChild<QWidget*>(NameSettings::savingIndicatorKey)->isVisible());

    QLineEdit* last = field(NameSettings::lastNameInputKey);
    // Typed after the PUT left, so "Leen" is not part of what the server stores.
    typeInto(last, QStringLiteral("n"));
    QTest::keyClick(last, Qt::Key_Return);
    pump(50ms);
    EXPECT_EQ(question(), nullptr) << "no second save while the first runs";
    // Typing clears a failure status but must leave a running one alone, or the form would allow a
    // second save.
    EXPECT_EQ(std::get<EditMode>(bloc().state()).status, SubmissionStatus::inProgress);

    server.release();
    User anna = named;
    anna.firstName = QStringLiteral("Anna");
    ASSERT_TRUE(waitUntil([&] { return userOf(bloc().state()) == anna; }));
    // Points into the state held by the bloc, so it is read before the event loop runs again.
    const auto* editing = std::get_if<EditMode>(&bloc().state());
    ASSERT_NE(editing, nullptr) << "the card left edit mode and dropped the typed last name";
    EXPECT_EQ(editing->status, SubmissionStatus::initial);
    // "Anna" is now the saved first name and "Leen" is still unsaved against the stored "Lee",
    // which keeps Save enabled.
    EXPECT_EQ(names(), QStringList({"Doc", "Anna", "Leen"}));
    EXPECT_TRUE(saveButton()->isVisible() && saveButton()->isEnabled());
    EXPECT_EQ(puts(), 1);
}

// Cancel stays enabled while a save runs and leaves edit mode at once; the save's answer still follows,
// and the card shows what was stored.
TEST_F(AccountSettingsFixture, ACancelDuringASaveLeavesEditModeAtOnceAndTheAnswerStillFollows) {
    signIn();
    open();
    ASSERT_TRUE(saveOfAnnaHeld());
    EXPECT_TRUE(page->findChild<QPushButton*>(NameSettings::cancelButtonKey)->isEnabled());

    QTest::keyClick(field(NameSettings::firstNameInputKey), Qt::Key_Escape);
    drain();
    ASSERT_TRUE(std::holds_alternative<Initial>(bloc().state())) << "the cancel waited for the save";
    EXPECT_EQ(userOf(bloc().state()), named);

    // The held PUT is already at the server when this is counted, so growth after the release
    // comes from a later request.
    const qsizetype profileRequests = server.requestsTo(profilePath).size();
    server.release();
    User anna = named;
    anna.firstName = QStringLiteral("Anna");
    ASSERT_TRUE(waitUntil([&] { return userOf(bloc().state()) == anna; }));
    EXPECT_TRUE(std::holds_alternative<Initial>(bloc().state()));
    EXPECT_EQ(names(), QStringList({"Doc", "Anna", "Lee"}));
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo(profilePath).size() > profileRequests; }))
        << "the stored user is fetched after the update";
}

TEST_F(AccountSettingsFixture, TheDrawerLeadsToTheDashboardAndTheOtherEntryDoesNothing) {
    signIn();
    open();
    // The entry that does nothing leaves the drawer open, so the dashboard entry can be clicked
    // without opening it again.
    QTest::mouseClick(page->findChild<QToolButton*>(Scaffold::openDrawerButtonKey), Qt::LeftButton);
    ASSERT_TRUE(page->scaffold().isDrawerOpen());
    QTest::mouseClick(page->findChild<QPushButton*>(SignedInPage::drawerNotYetImplementedKey), Qt::LeftButton);
    EXPECT_TRUE(page->scaffold().isDrawerOpen());
    EXPECT_EQ(router->location(), QStringLiteral("/account-settings"));
    QTest::mouseClick(page->findChild<QPushButton*>(SignedInPage::drawerDashboardKey), Qt::LeftButton);
    EXPECT_EQ(router->location(), QStringLiteral("/"));
}

TEST_F(AccountSettingsFixture, TheSettingsActionKeepsAnEditOnTheSettingsPage) {
    signIn();
    open();
    edit();
    typeInto(field(NameSettings::lastNameInputKey), QStringLiteral("x"));
    // A second pointer to the page of the edit: if the settings action built a new page, the route
    // would reassign page, but this one would still follow the old page and turn null once it is
    // destroyed.
    const QPointer<AccountSettingsPage> shown = page;
    QTest::mouseClick(page->findChild<QToolButton*>(SignedInPage::settingsButtonKey), Qt::LeftButton);
    drain();
    ASSERT_TRUE(shown);
    EXPECT_EQ(names()[2], QStringLiteral("Leex"));
}
