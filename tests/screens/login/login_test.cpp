/*
 * Drives the login page through real key strokes and mouse clicks against a scripted server, and
 * checks what the user sees, what is sent and what is logged. A test scripts the server's answers,
 * fills in the form, submits it and waits for the status to settle before it looks at the snack
 * bar, the focus or the authentication bloc. That order matters, since the answers arrive through
 * the event loop. The page, the authentication bloc and the router live in one fixture, so
 * attempts within a test build on each other, while a new test starts afresh.
 */
#include "support/form_fixture.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/text_field.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;

namespace {

// Eight characters, exactly the minimum: the first test shows that the seven of Abcdef1 are
// refused.
const QString goodPassword = QStringLiteral("Abcdefg1");

class LoginFixture : public RepositoryFixture {
public:
    // The page has to be shown and its window made active before the focus is set, because Qt
    // gives keyboard focus only to widgets in the active window. The focus and Tab tests depend on
    // it.
    LoginFixture() {
        page.resize(800, 600);
        page.show();
        QApplication::setActiveWindow(&page);
        page.setFocus();  // as the router does for every page it shows
    }
    // Looks the field up by its object name. findChild gives null when nothing matches, and the
    // callers use the result unchecked, so a renamed key ends in a crash rather than a failed
    // expectation.
    QLineEdit* email() const { return page.findChild<QLineEdit*>(LoginForm::emailInputKey); }
    QLineEdit* password() const { return page.findChild<QLineEdit*>(LoginForm::passwordInputKey); }
    QPushButton* loginButton() const { return page.findChild<QPushButton*>(LoginForm::loginButtonKey); }
    // Returns the label's text whether or not the label is visible, so an empty string here means
    // that the text itself was cleared.
    QString errorOf(const QString& key) const { return page.findChild<QLabel*>(TextField::errorKeyOf(key))->text(); }
    QString snackBar() { return snackBarText(&page); }
    // Typing adds to what a field already holds, so a test calls this once and then repeats its
    // attempts with the same content.
    void fillIn(const QString& account, const QString& secret) {
        type(email(), account);
        type(password(), secret);
    }
    static void type(QLineEdit* field, const QString& text) { typeInto(field, text); }
    static void press(QLineEdit* field, Qt::Key key) {
        QTest::keyClick(field, key);
        drain();
    }
    SubmissionStatus status() const { return page.bloc()->state().status; }
    // The test:: qualifier is needed, since the plain name would find this member first. The
    // status is passed as a lambda so that it is read anew while waiting.
    bool settles() {
        return test::settles([&] { return status(); });
    }

    // The bloc and the router are declared before the page because the page is built from them.
    // Members are destroyed in reverse order, so the page also goes first; moving it up would
    // break both.
    std::shared_ptr<AuthenticationBloc> authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    Router router{{}, QStringLiteral("/login"), nullptr};
    LoginPage page{AppContext{authRepository, userRepository, authenticationBloc, router, AppPolicy{}}};
};

} // namespace

TEST_F(LoginFixture, ButtonNeedsAnEmailAndAStrongPassword) {
    EXPECT_TRUE(email()->hasFocus());
    EXPECT_FALSE(loginButton()->isEnabled());
    EXPECT_TRUE(errorOf(LoginForm::emailInputKey).isEmpty());
    // One letter typed and deleted leaves the field empty but edited. The untouched empty field
    // above shows no error, whereas this one reads as invalid.
    type(email(), QStringLiteral("v"));
    press(email(), Qt::Key_Backspace);
    EXPECT_EQ(errorOf(LoginForm::emailInputKey), QStringLiteral("invalid email"));
    type(email(), QStringLiteral("vet@x.org"));
    EXPECT_TRUE(errorOf(LoginForm::emailInputKey).isEmpty());
    // Seven characters, one short of the minimum. The single x typed below is added to them and
    // makes Abcdef1x, which has eight and enables the button.
    type(password(), QStringLiteral("Abcdef1"));
    EXPECT_EQ(errorOf(LoginForm::passwordInputKey), QStringLiteral("Password must be at least 8 characters"));
    EXPECT_FALSE(loginButton()->isEnabled());
    type(password(), QStringLiteral("x"));
    EXPECT_TRUE(errorOf(LoginForm::passwordInputKey).isEmpty());
    EXPECT_TRUE(loginButton()->isEnabled());
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginFixture, TabFollowsTheVisualOrder) {
    // The form must be valid first: a disabled Login button takes no focus, and Tab would skip it.
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    email()->setFocus();
    QStringList order;
    // Records the focused widget before moving on, so five rounds give five stops and the last Tab
    // leads to a widget that is not recorded. Buttons are noted by their text and fields by their
    // object name.
    for (int i = 0; i < 5; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const auto* button = qobject_cast<QPushButton*>(focused);
        order << (button ? button->text() : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({LoginForm::emailInputKey, LoginForm::passwordInputKey, "Login", "Sign Up",
                                  "Verify Email"}));
}

TEST_F(LoginFixture, SubmitWhileInvalidDoesNothing) {
    type(email(), QStringLiteral("vet"));
    // Added straight to the bloc, as a click on the disabled button would not reach it. The Return
    // below then tries the path through the password field.
    page.bloc()->add(Submitted{});
    QTest::keyClick(password(), Qt::Key_Return);
    // Nothing signals that a request was not sent, so the loop runs for a while to give a wrong
    // one time to arrive. Without the pause the check could pass too early.
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(status(), SubmissionStatus::initial);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Covers three ways to be turned away: wrong credentials, a good answer for an account with the
// wrong role, and a server error. The message must be the same in the state, the snack bar and the
// log.
TEST_F(LoginFixture, RejectionsShowTheirMessageAndSignOut) {
    struct Case {
        CannedResponse answer;
        const char* message;
    };
    // A well-formed token whose one role is PET_OWNER. The server answers 200, and it is the role
    // that makes the page show Not authorized.
    const QString ownerToken = makeToken({{"exp", 4102444800}, {"realm_access", {{"roles", {"PET_OWNER"}}}}});
    const Case cases[] = {
        {CannedResponse::text(401, ""), "Invalid credentials"},
        {CannedResponse::json(200, tokenAnswer(ownerToken, refreshTokenFor("s"))), "Not authorized"},
        {CannedResponse::text(500, ""), "Failed to log in"},
    };
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    for (const Case& c : cases) {
        server.on("POST", "/auth/login", c.answer);
        // Created anew for each case and before the click, so the comparison with a single logged
        // line covers this attempt and not the earlier ones.
        const ScopedLogCapture capture;
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        ASSERT_TRUE(settles()) << c.message;
        EXPECT_EQ(page.bloc()->state().errorMessage, QString::fromUtf8(c.message));
        EXPECT_EQ(snackBar(), QString::fromUtf8(c.message));
        EXPECT_EQ(capture->messagesOf(QStringLiteral("LoginBloc")), QStringList({QString::fromUtf8(c.message)}));
        // The form settles without waiting for the sign-out, which runs through the authentication
        // bloc, so its state has to be waited for separately.
        EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<Unauthenticated>(authenticationBloc->state()); }));
        EXPECT_EQ(email()->text(), QStringLiteral("vet@x.org")) << "the form stays filled in";
    }
}

TEST_F(LoginFixture, TransportFailureShowsTheEarlierMessageOrTheFallback) {
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    // The connection breaks off during the answer. No earlier attempt has left a message in the
    // state, so the fallback text is shown.
    server.on("POST", "/auth/login", CannedResponse::closingMidAnswer());
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    ASSERT_TRUE(settles());
    EXPECT_EQ(snackBar(), QStringLiteral("Authentication Failure"));
    EXPECT_TRUE(std::holds_alternative<Initial>(authenticationBloc->state())) << "nothing is asked of the state machine";

    // This refusal leaves Invalid credentials in the state. The broken connection of the third
    // attempt brings no message of its own, so that text is shown again instead of the fallback.
    server.on("POST", "/auth/login", CannedResponse::text(401, ""));
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    ASSERT_TRUE(settles());
    server.on("POST", "/auth/login", CannedResponse::closingMidAnswer());
    // End moves the cursor without changing the text, so no edit comes between the second and the
    // third attempt.
    QTest::keyClick(password(), Qt::Key_End);
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    // The second attempt already ended in failure with the same text, so the snack bar alone could
    // not tell the two apart. Counting three requests proves that the third sign-in was really
    // sent.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/login")).size() == 3; }));
    ASSERT_TRUE(settles());
    EXPECT_EQ(snackBar(), QStringLiteral("Invalid credentials"));
}

// A sign-in started by a mouse click hides its button while it runs; when it fails, the focus is back
// on the button, not on whatever took it meanwhile.
TEST_F(LoginFixture, AFailureStartedByAClickLeavesTheFocusOnTheButton) {
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    // The delay keeps the sign-in running for a while after the click, so the button is really
    // hidden and loses the focus before the failure comes in.
    server.on("POST", "/auth/login", CannedResponse::text(401, "").after(std::chrono::milliseconds(50)));
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    ASSERT_TRUE(settles());
    EXPECT_TRUE(loginButton()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

// Answers that are malformed rather than refusals: the fallback text, their own text form at SHOUT,
// and no sign-out.
TEST_F(LoginFixture, MalformedAnswersShowTheFallbackWithoutSigningOut) {
    struct Case {
        const char* name;
        CannedResponse answer;
        const char* shouted;
    };
    // In both tokens realm_access.roles is not a list: once it is a bare string, once null. They
    // must count as format errors and not as Not authorized, which is the answer to a readable
    // list without the right role.
    const QString stringRoles = makeToken({{"exp", 4102444800}, {"realm_access", {{"roles", "VET"}}}});
    const QString nullRoles = makeToken({{"exp", 4102444800}, {"realm_access", {{"roles", nullptr}}}});
    const Case cases[] = {
        {"200 without body", CannedResponse::json(200, ""), "Could not fetch the response for POST "},
        {"roles a plain string", CannedResponse::json(200, tokenAnswer(stringRoles, refreshTokenFor("s"))), "TokenFormatException"},
        {"roles null", CannedResponse::json(200, tokenAnswer(nullRoles, refreshTokenFor("s"))), "TokenFormatException"},
    };
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    for (const Case& c : cases) {
        server.on("POST", "/auth/login", c.answer);
        const ScopedLogCapture capture;
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        ASSERT_TRUE(settles()) << c.name;
        EXPECT_EQ(snackBar(), QStringLiteral("Authentication Failure")) << c.name;
        const auto records = capture->records();
        // Looks for a part of the message at the critical level, as the rest of the text may vary.
        // On failure the whole captured log is printed to show what was written instead.
        const bool shouted = std::any_of(records.begin(), records.end(), [&](const LogRecord& r) {
            return r.logger == u"LoginBloc" && r.level == spdlog::level::critical && r.message.contains(QString::fromUtf8(c.shouted));
        });
        EXPECT_TRUE(shouted) << c.name << "\n" << capture->text().toStdString();
        // The two answers with a token were successful by status, yet nothing from them may be
        // kept as a session.
        EXPECT_EQ(storedAccess(), std::nullopt) << c.name;
    }
    // Gives a wrongly started sign-out time to show up before its absence is checked.
    pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::holds_alternative<Initial>(authenticationBloc->state())) << "no sign-out was asked for";
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/logout")).isEmpty());
}

TEST_F(LoginFixture, ProgressWhileSigningInAndOneSignInPerEnterStroke) {
    // The server accepts the request and does not answer, which holds the form in progress for the
    // rest of the test.
    server.on("POST", "/auth/login", CannedResponse::silent());
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    // Taken before submitting, while the button is visible. The parent stays in place when the
    // button gives way to the progress indicator, so its size can be compared.
    QWidget* buttonSlot = loginButton()->parentWidget();
    const QSize idleSize = buttonSlot->size();
    // Two full strokes and two presses without a release stand for an impatient user and a key
    // held down. All four come before the loop is drained, so the later ones must be stopped
    // although no answer has arrived.
    QTest::keyClick(password(), Qt::Key_Return);
    QTest::keyClick(password(), Qt::Key_Return);
    QTest::keyPress(password(), Qt::Key_Return);
    QTest::keyPress(password(), Qt::Key_Return);
    drain();
    EXPECT_EQ(status(), SubmissionStatus::inProgress);
    EXPECT_FALSE(loginButton()->isVisible());
    EXPECT_TRUE(page.findChild<QWidget*>(LoginForm::progressIndicatorKey)->isVisible());
    EXPECT_EQ(buttonSlot->size(), idleSize) << "the progress indicator takes the button's place, not more";
    EXPECT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // The wait above ends as soon as one request is there; this one leaves time for a second to
    // appear.
    pump(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(LoginFixture, SuccessAsksForTheUserWithARedirectAndStaysPut) {
    const QString access = vetAccessToken();
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(access, refreshTokenFor("s1"))));
    // After the tokens arrive the authentication bloc asks for the profile. Without this answer it
    // could not reach AuthenticatedByLogin.
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org"})"));
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    const ScopedLogCapture capture;
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    ASSERT_TRUE(settles());
    EXPECT_EQ(status(), SubmissionStatus::success);
    EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<AuthenticatedByLogin>(authenticationBloc->state()); }));
    // The router's location is empty until something navigates, so an empty value shows that the
    // page has left the change of screen to others.
    EXPECT_EQ(router.location(), QString()) << "the page never navigates by itself";
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(capture->messagesOf(QStringLiteral("LoginBloc")), QStringList({"Login successful"}));
    // Searches the whole capture and not just the lines of LoginBloc, so a password written by
    // another logger is found too.
    EXPECT_FALSE(capture->text().contains(goodPassword));
}

// One stroke, one sign-in: between a sign-in that succeeded and the page change, another Enter, a
// click or even an edit followed by Enter sends nothing (it would open a second session).
TEST_F(LoginFixture, AfterASuccessNothingMoreIsSent) {
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshTokenFor("s1"))));
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org"})"));
    fillIn(QStringLiteral("vet@x.org"), goodPassword);
    QTest::keyClick(password(), Qt::Key_Return);
    ASSERT_TRUE(settles());
    ASSERT_EQ(status(), SubmissionStatus::success);
    QTest::keyClick(password(), Qt::Key_Return);
    QTest::mouseClick(loginButton(), Qt::LeftButton);
    // The extra x leaves a valid password, so the Return that follows is held back by the earlier
    // success and not by validation.
    type(password(), QStringLiteral("x"));
    QTest::keyClick(password(), Qt::Key_Return);
    drain();
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/login")).size(), 1);
}

TEST_F(LoginFixture, PageClosesItsStateHolderWhenItGoes) {
    AppPolicy withoutShortcuts;
    withoutShortcuts.showShortcuts = false;
    // Created with new so that the test decides when the page goes. The shared pointer to its bloc
    // outlives it, which allows the closed state to be read after the delete.
    auto* other = new LoginPage(AppContext{authRepository, userRepository, authenticationBloc, router, withoutShortcuts});
    const std::shared_ptr<LoginBloc> bloc = other->bloc();
    EXPECT_FALSE(bloc->isClosed());
    delete other;
    EXPECT_TRUE(bloc->isClosed());
}

TEST_F(LoginFixture, ShortcutsLeadToSignUpAndVerifyEmail) {
    for (const auto& [title, path] : {std::pair{"Sign Up", "/sign-up"}, std::pair{"Verify Email", "/verify-email"}}) {
        // The shortcut buttons are found by their visible text. The page stays up after a click,
        // since just the router's location changes, so the second shortcut can be tried on the
        // same page.
        for (auto* button : page.findChildren<QPushButton*>())
            if (button->text() == QString::fromUtf8(title))
                QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(router.location(), QString::fromUtf8(path));
    }
}
