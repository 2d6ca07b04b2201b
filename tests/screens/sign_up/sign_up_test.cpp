/*
 * Exercises the sign-up form from the first key stroke to the success screen, against a server
 * that can hold its answers back until told to release them. Typing an email or a display name
 * starts an availability check, and the button opens only when all six fields are valid and both
 * values are known to be free. Most tests therefore fill in the form with free values first, then
 * change the server's script and act. Held answers make the moments in between visible, such as a
 * running check, a late verdict or read-only fields. The last tests call the two availability
 * functions directly, without a page.
 */
#include "support/form_fixture.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/text_field.h"
#include "domain/exceptions/authentication_exceptions.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/sign_up/view/sign_up_success.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>

using namespace corvane;
using namespace corvane::test;
using namespace sign_up_event;

namespace {

const QString availability = QStringLiteral("/registration/check-user-identifier-exists");
const QString goodPassword = QStringLiteral("Abcdefg1");

// The sign-up page offscreen against a scripted server.
class SignUpFixture : public RepositoryFixture {
public:
    // Showing and activating the window comes before setting the focus, since Qt gives keyboard
    // focus only within the active window and several tests read it.
    SignUpFixture() {
        page.resize(800, 700);
        page.show();
        QApplication::setActiveWindow(&page);
        page.setFocus();
    }
    QLineEdit* edit(const QString& key) const { return page.findChild<QLineEdit*>(key); }
    // A hidden label counts as no error, whatever text it still holds. isVisibleTo asks about the
    // label relative to the page, so the answer does not depend on whether the page itself is on
    // screen.
    QString errorOf(const QString& key) const {
        const auto* label = page.findChild<QLabel*>(TextField::errorKeyOf(key));
        return label->isVisibleTo(&page) ? label->text() : QString();
    }
    // A field without a progress widget counts as not checking.
    bool isChecking(const QString& key) const {
        const auto* progress = page.findChild<QWidget*>(TextField::progressKeyOf(key));
        return progress && progress->isVisibleTo(&page);
    }
    QPushButton* signUpButton() const { return page.findChild<QPushButton*>(SignUpForm::signUpButtonKey); }
    QString snackBar() { return snackBarText(&page); }
    const SignUpState& state() const { return page.bloc()->state(); }
    void type(const QString& key, const QString& text) { typeInto(edit(key), text); }
    // Waits until neither check is running. It returns true at once when none was started, so a
    // test that wants to see a check must first make sure that it has begun.
    bool checksEnd() {
        return waitUntil([&] { return !state().isEmailChecking && !state().isDisplayNameChecking; });
    }
    // One typed word can start several checks, one per valid intermediate text, so the held
    // answers are let go until none is left.
    void releaseAll() {
        while (server.heldCount() > 0)
            server.release();
    }
    // Leaves the form complete and submittable. It also leaves the server answering false to
    // availability checks, so a test that needs another answer must script it after this call.
    void fillInFree(const QString& email = QStringLiteral("new@x.org")) {
        server.on("POST", availability, CannedResponse::json(200, "false"));
        // The fields are emptied first because typing adds to their content; a second call on the
        // same page would otherwise double the values.
        for (const QString& key : {SignUpForm::emailInputKey, SignUpForm::displayNameInputKey, SignUpForm::firstNameInputKey,
                                   SignUpForm::lastNameInputKey, SignUpForm::passwordInputKey, SignUpForm::passwordConfirmInputKey})
            edit(key)->clear();
        type(SignUpForm::emailInputKey, email);
        type(SignUpForm::displayNameInputKey, QStringLiteral("newbie"));
        type(SignUpForm::firstNameInputKey, QStringLiteral("Ann"));
        type(SignUpForm::lastNameInputKey, QStringLiteral("Lee"));
        type(SignUpForm::passwordInputKey, goodPassword);
        // The confirmation comes after the password, because its error text is refreshed by its
        // own change and not by a change of the password.
        type(SignUpForm::passwordConfirmInputKey, goodPassword);
        // A failing ASSERT leaves this helper but not the test that called it, which then goes on
        // with an incomplete form.
        ASSERT_TRUE(checksEnd());
    }
    bool settles() {
        return test::settles([&] { return state().status; });
    }

    // Declared before the page, which is built with it and must be destroyed before it.
    Router router{{}, QStringLiteral("/sign-up"), nullptr};
    SignUpPage page{AppContext{authRepository, userRepository, nullptr, router, AppPolicy{}}};
};

} // namespace

TEST_F(SignUpFixture, ButtonNeedsSixValidFieldsAndTwoFreeValues) {
    EXPECT_TRUE(edit(SignUpForm::emailInputKey)->hasFocus());
    EXPECT_FALSE(signUpButton()->isEnabled());
    // The address has no dot after the @ yet, so it fails the local validation and no request goes
    // out.
    type(SignUpForm::emailInputKey, QStringLiteral("new@x"));
    EXPECT_EQ(errorOf(SignUpForm::emailInputKey), QStringLiteral("Email is invalid"));
    EXPECT_TRUE(server.requests().isEmpty()) << "a locally invalid address is not checked";

    // Held answers keep the checks open. Typing .org adds one letter at a time: new@x. is still
    // invalid, and the next three texts are valid, which gives the three requests waited for
    // below.
    server.on("POST", availability, CannedResponse::json(200, "true").held());
    type(SignUpForm::emailInputKey, QStringLiteral(".org"));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 3; })) << "new@x.o, new@x.or, new@x.org";
    EXPECT_TRUE(isChecking(SignUpForm::emailInputKey));
    EXPECT_EQ(errorOf(SignUpForm::emailInputKey), QStringLiteral("Email is invalid")) << "the previous text stays while checking";
    releaseAll();
    ASSERT_TRUE(checksEnd());
    EXPECT_FALSE(isChecking(SignUpForm::emailInputKey));
    EXPECT_EQ(errorOf(SignUpForm::emailInputKey), QStringLiteral("Email is already in use"));
    // The last of the three requests carries the full address, so the verdict shown belongs to
    // what is in the field.
    EXPECT_EQ(QJsonDocument::fromJson(server.requestsTo(availability).back().body).object().value("identifier").toString(),
              QStringLiteral("new@x.org"));

    fillInFree();
    EXPECT_TRUE(errorOf(SignUpForm::emailInputKey).isEmpty());
    EXPECT_TRUE(signUpButton()->isEnabled());
    // One more character turns newbie into newbie2, a single valid text and so a single check. The
    // earlier verdict for newbie must not keep the button open meanwhile.
    server.on("POST", availability, CannedResponse::json(200, "true").held());
    type(SignUpForm::displayNameInputKey, QStringLiteral("2"));
    EXPECT_FALSE(signUpButton()->isEnabled()) << "disabled while the new check runs";
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    releaseAll();
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(errorOf(SignUpForm::displayNameInputKey), QStringLiteral("Display Name is already in use"));
    EXPECT_FALSE(signUpButton()->isEnabled()) << "six valid fields, but a taken name";
    // Added to Lee, this makes 53 characters, which is over the limit for a last name.
    type(SignUpForm::lastNameInputKey, QString(50, QLatin1Char('x')));
    EXPECT_EQ(errorOf(SignUpForm::lastNameInputKey), QStringLiteral("Last Name is too long"));
    EXPECT_FALSE(signUpButton()->isEnabled());
}

// A check answered late never wins: its verdict applies only to the value it was asked about, while
// the field still holds it, and no other field goes back.
TEST_F(SignUpFixture, LateAvailabilityAnswersNeverWin) {
    // The two answers differ in both cases, so whichever verdict wins can be read from the email
    // error alone.
    struct Case {
        const char* name;
        const char* earlierAnswer;
        const char* laterAnswer;
        std::optional<SignUpEmailValidationError> expected;
    };
    const Case cases[] = {
        {"earlier taken, later free", "true", "false", std::nullopt},
        {"earlier free, later taken", "false", "true", SignUpEmailValidationError::inUse},
    };
    for (const Case& c : cases) {
        // A new page per case keeps the verdicts apart. It is not shown; the events go straight to
        // its bloc, as typing would start a check for each valid intermediate text.
        SignUpPage fresh(AppContext{authRepository, userRepository, nullptr, router, AppPolicy{}});
        auto bloc = fresh.bloc();
        // The server gives these answers in order: the first check is held, the second is answered
        // at once and so overtakes it.
        server.on("POST", availability,
                  QList<CannedResponse>{CannedResponse::json(200, c.earlierAnswer).held(), CannedResponse::json(200, c.laterAnswer)});
        bloc->add(EmailChanged{QStringLiteral("a@x.org")});
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; })) << c.name;
        bloc->add(EmailChanged{QStringLiteral("ab@x.org")});
        // An edit of another field while the first check is open. If the late answer put back the
        // state from when its check began, this name would be lost.
        bloc->add(FirstNameChanged{QStringLiteral("Ann")});
        ASSERT_TRUE(waitUntil([&] { return !bloc->state().isEmailChecking; })) << c.name;
        server.release();
        pump(std::chrono::milliseconds(100));
        EXPECT_EQ(bloc->state().formz.email.value(), QStringLiteral("ab@x.org")) << c.name;
        EXPECT_EQ(bloc->state().formz.firstName.value(), QStringLiteral("Ann")) << c.name;
        EXPECT_EQ(bloc->state().emailError, c.expected) << c.name;
        EXPECT_FALSE(bloc->state().isEmailChecking) << c.name;
    }
}

TEST_F(SignUpFixture, FailedCheckStopsTheSpinnerSaysSoAndTheNextEditChecksAgain) {
    // Starts from a form that could be submitted, so the button closing later is due to the failed
    // check alone.
    fillInFree();
    server.on("POST", availability, CannedResponse::text(500, "down"));
    type(SignUpForm::displayNameInputKey, QStringLiteral("2"));
    ASSERT_TRUE(checksEnd());
    EXPECT_FALSE(isChecking(SignUpForm::displayNameInputKey));
    EXPECT_EQ(errorOf(SignUpForm::displayNameInputKey), QStringLiteral("Display Name availability could not be checked"));
    EXPECT_FALSE(signUpButton()->isEnabled());

    // An unknown verdict must not turn into a free one through an unrelated edit, or a name that
    // was not checked could be registered.
    type(SignUpForm::firstNameInputKey, QStringLiteral("e"));
    EXPECT_FALSE(signUpButton()->isEnabled()) << "availability is still unknown after another field's edit";
    server.on("POST", availability, CannedResponse::json(200, "false"));
    // The name becomes newbie23. A new value starts a new check, and its answer replaces the
    // failure text and opens the button again.
    type(SignUpForm::displayNameInputKey, QStringLiteral("3"));
    ASSERT_TRUE(checksEnd());
    EXPECT_TRUE(errorOf(SignUpForm::displayNameInputKey).isEmpty());
    EXPECT_TRUE(signUpButton()->isEnabled());
}

TEST_F(SignUpFixture, PasswordChangeAfterTheConfirmationKeepsItsErrorTextButInvalidatesTheForm) {
    type(SignUpForm::passwordInputKey, goodPassword);
    EXPECT_EQ(state().formz.confirmedPassword.isPure(), true) << "an untouched confirmation stays pure";
    EXPECT_TRUE(errorOf(SignUpForm::passwordConfirmInputKey).isEmpty());
    fillInFree();
    // The password is now Abcdefg12 while the confirmation still holds Abcdefg1, so the form is
    // invalid although no error text is visible.
    type(SignUpForm::passwordInputKey, QStringLiteral("2"));
    EXPECT_FALSE(state().formz.confirmedPassword.isValid());
    EXPECT_FALSE(signUpButton()->isEnabled());
    EXPECT_TRUE(errorOf(SignUpForm::passwordConfirmInputKey).isEmpty()) << "refreshed only by its own change";
    // The confirmation becomes Abcdefg13, which still differs from Abcdefg12, but now its own edit
    // brings up the error text.
    type(SignUpForm::passwordConfirmInputKey, QStringLiteral("3"));
    EXPECT_EQ(errorOf(SignUpForm::passwordConfirmInputKey), QStringLiteral("Passwords don't match"));
}

TEST_F(SignUpFixture, RefusedRegistrationsShowTheirMessageMarkTheTakenFieldsAndLogWhy) {
    // An empty optional means that the field must carry no error after the refusal, so a mark on
    // the wrong field fails the case too.
    struct Case {
        const char* name;
        CannedResponse answer;
        QString message;
        std::optional<SignUpEmailValidationError> emailError;
        std::optional<SignUpDisplayNameInputError> displayNameError;
        QStringList logged;
    };
    const auto inUseEmail = std::optional(SignUpEmailValidationError::inUse);
    const auto inUseName = std::optional(SignUpDisplayNameInputError::inUse);
    // The text of a 409 answer decides which fields are marked. The message shown has its own
    // spelling: the server's username becomes Username when both values are taken.
    const Case cases[] = {
        {"both taken", CannedResponse::text(409, "Email and username already exists"),
         QStringLiteral("Email and Username already exists"), inUseEmail, inUseName,
         {"Instance of 'SignUpUserAlreadyExistsException'",
          "User already exists. emailExists: true usernameExists: true"}},
        {"email taken", CannedResponse::text(409, "Email already exists"), QStringLiteral("Email already exists"), inUseEmail,
         std::nullopt,
         {"Instance of 'SignUpUserAlreadyExistsException'", "User already exists. emailExists: true usernameExists: false"}},
        {"user name taken", CannedResponse::text(409, "Username already exists"), QStringLiteral("Username already exists"),
         std::nullopt, inUseName,
         {"Instance of 'SignUpUserAlreadyExistsException'", "User already exists. emailExists: false usernameExists: true"}},
        {"other refusal", CannedResponse::text(500, ""), QStringLiteral("Failed to sign up"), std::nullopt, std::nullopt,
         {"Instance of 'SignUpFailedException'"}},
    };
    for (const Case& c : cases) {
        // Needed in every round: a refusal leaves the button disabled and may leave fields marked
        // as in use, and entering the values again clears both.
        fillInFree();
        ASSERT_TRUE(signUpButton()->isEnabled()) << c.name;
        server.on("POST", "/registration/sign-up", c.answer);
        const ScopedLogCapture capture;
        QTest::mouseClick(signUpButton(), Qt::LeftButton);
        ASSERT_TRUE(settles()) << c.name;
        EXPECT_EQ(state().errorMessage, c.message) << c.name;
        EXPECT_EQ(snackBar(), c.message) << c.name;
        EXPECT_EQ(state().emailError, c.emailError) << c.name;
        EXPECT_EQ(state().displayNameError, c.displayNameError) << c.name;
        EXPECT_FALSE(signUpButton()->isEnabled()) << c.name;
        EXPECT_EQ(capture->messagesOf(QStringLiteral("SignUpBloc")), c.logged) << c.name;
        // The capture also holds lines of other loggers, which are passed over. A refusal is an
        // expected outcome and is logged as a warning, unlike the broken connection tested below,
        // which is critical.
        for (const LogRecord& record : capture->records()) {
            if (record.logger == u"SignUpBloc") {
                EXPECT_EQ(record.level, spdlog::level::warn) << c.name;
            }
        }
    }
    // Compared byte for byte, so the order of the keys counts as well. The confirmation is not
    // sent, and the display name travels as username.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/registration/sign-up")).back().body,
              QByteArray(R"({"clientId":"corvane","email":"new@x.org","username":"newbie","firstName":"Ann","lastName":"Lee","password":"Abcdefg1"})"));
}

// Besides the refusals above, the state holder writes one line per email check, none for a display
// name check, one for a registration and one for a failure of any other kind, which is the message
// shown.
TEST_F(SignUpFixture, WritesExactlyTheseLines) {
    const auto answerChecks = [&](const char* taken) { server.on("POST", availability, CannedResponse::json(200, taken)); };
    // A failing ASSERT leaves just this lambda, so the step loop carries on with its own checks.
    const auto registerAnswered = [&](CannedResponse answer) {
        server.on("POST", "/registration/sign-up", std::move(answer));
        QTest::mouseClick(signUpButton(), Qt::LeftButton);
        ASSERT_TRUE(settles());
    };
    // A marker for a text that is not known while the table is written. After the step has run, it
    // is replaced by the error message in the state.
    const QString shownMessage = QStringLiteral("<the message shown>");
    // prepare runs before the log capture starts and act while it is active, so the lines caused
    // by setting up a step are not counted.
    struct Step {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        QStringList logged;
        spdlog::level::level_enum level;
    };
    const Step steps[] = {
        {"free email",
         [&] {
             answerChecks("false");
             type(SignUpForm::emailInputKey, QStringLiteral("a@x.or"));
             ASSERT_TRUE(checksEnd());
         },
         [&] { type(SignUpForm::emailInputKey, QStringLiteral("g")); }, {"emailInUseError: null"}, spdlog::level::debug},
        {"taken email", [&] { answerChecks("true"); }, [&] { type(SignUpForm::emailInputKey, QStringLiteral("x")); },
         {"emailInUseError: SignUpEmailValidationError.inUse"}, spdlog::level::debug},
        {"display name checked", [&] { answerChecks("false"); }, [&] { type(SignUpForm::displayNameInputKey, QStringLiteral("nick")); },
         {}, spdlog::level::debug},
        {"connection lost while registering", [&] { fillInFree(); },
         [&] { registerAnswered(CannedResponse::closingMidAnswer()); }, {shownMessage}, spdlog::level::critical},
        {"registered", [&] { fillInFree(QStringLiteral("other@x.org")); }, [&] { registerAnswered(CannedResponse::json(201, "")); },
         {"sign up successful"}, spdlog::level::debug},
    };
    for (const Step& step : steps) {
        step.prepare();
        const ScopedLogCapture capture;
        step.act();
        // Ends the checks that the step itself started, so their log lines are in before the
        // comparison. Registrations have already settled inside act.
        ASSERT_TRUE(checksEnd()) << step.name;
        QStringList expected = step.logged;
        // Read after act, since the message of a broken connection exists only from then on. A
        // state without a message gives an empty string, which would not match a logged line.
        if (expected == QStringList{shownMessage})
            expected = {state().errorMessage.value_or(QString())};
        EXPECT_EQ(capture->messagesOf(QStringLiteral("SignUpBloc")), expected) << step.name;
        for (const LogRecord& record : capture->records()) {
            if (record.logger == u"SignUpBloc") {
                EXPECT_EQ(record.level, step.level) << step.name;
            }
        }
    }
}

TEST_F(SignUpFixture, TransportFailureShowsItsTextAndARefusedSubmitAsksForAllFields) {
    // The button is disabled on an empty form, so the event is given to the bloc directly to reach
    // its own refusal.
    page.bloc()->add(Submitted{});
    ASSERT_TRUE(settles());
    EXPECT_EQ(snackBar(), QStringLiteral("Please fill out all fields"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/registration/sign-up")).isEmpty());

    fillInFree();
    server.on("POST", "/registration/sign-up", CannedResponse::closingMidAnswer());
    const ScopedLogCapture capture;
    QTest::mouseClick(signUpButton(), Qt::LeftButton);
    ASSERT_TRUE(settles());
    // Just the start of the text is fixed; what follows depends on the transport error.
    EXPECT_TRUE(state().errorMessage.value_or(QString()).startsWith(QStringLiteral("ClientException: ")));
    EXPECT_EQ(snackBar(), state().errorMessage);
    EXPECT_FALSE(capture->text().contains(goodPassword));

    // Hidden by hand so that the old message is not taken for a new one. If the refused submit
    // brought up another, the snack bar would be visible again.
    page.scaffold().snackBar()->hide();
    page.bloc()->add(Submitted{});
    // Waits for the message and not for the status, because the status is failure before and after
    // and so gives no sign that the event was handled.
    ASSERT_TRUE(waitUntil([&] { return state().errorMessage == QStringLiteral("Please fill out all fields"); }));
    EXPECT_TRUE(snackBar().isEmpty()) << "the status stayed failure, so no new message";
}

TEST_F(SignUpFixture, OneEnterStrokeOneRegistrationThenTheSuccessScreen) {
    fillInFree();
    // The held answer keeps the registration running while the further strokes arrive, so they are
    // not stopped merely because it has already finished.
    server.on("POST", "/registration/sign-up", CannedResponse::json(201, "").held());
    QLineEdit* confirmation = edit(SignUpForm::passwordConfirmInputKey);
    QTest::keyClick(confirmation, Qt::Key_Return);
    QTest::keyClick(confirmation, Qt::Key_Return);
    // The last argument marks the press as an auto-repeat, which is what Qt delivers while a key
    // is held down. QTest::keyClick sends no such event, so it is built by hand.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(confirmation, &repeat);
    drain();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(page.findChild<QWidget*>(SignUpForm::progressIndicatorKey)->isVisible());
    // One request has arrived by now; the pause gives a wrongly sent second one time to follow.
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/registration/sign-up")).size(), 1);
    server.release();
    ASSERT_TRUE(settles());
    auto* goToLogin = page.findChild<QPushButton*>(SignUpSuccessScreen::goToLoginButtonKey);
    // The success screen comes up after the status has settled, so the button is waited for before
    // its focus is checked. The user can then go on with the keyboard alone, as the Space below
    // does.
    ASSERT_TRUE(waitUntil([&] { return goToLogin->isVisible(); }));
    EXPECT_TRUE(goToLogin->hasFocus());
    QTest::keyClick(goToLogin, Qt::Key_Space);
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
}

// What is registered is what is on screen: while the registration runs no field takes an edit, and
// they take edits again once it has failed.
TEST_F(SignUpFixture, FieldsAreReadOnlyWhileTheRegistrationRuns) {
    fillInFree();
    // Held first to look at the fields during the registration, then released as a failure, since
    // a success would replace the form and leave nothing to edit.
    server.on("POST", "/registration/sign-up", CannedResponse::json(500, "").held());
    QTest::keyClick(edit(SignUpForm::passwordConfirmInputKey), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    const QStringList keys{SignUpForm::emailInputKey,    SignUpForm::displayNameInputKey, SignUpForm::firstNameInputKey,
                           SignUpForm::lastNameInputKey, SignUpForm::passwordInputKey,    SignUpForm::passwordConfirmInputKey};
    for (const QString& key : keys) {
        const QString before = edit(key)->text();
        // Sends the key straight to the field. The text is compared as well as the flag, so a
        // field that merely reports itself read-only would not pass.
        QTest::keyClicks(edit(key), QStringLiteral("z"));
        EXPECT_TRUE(edit(key)->isReadOnly()) << key.toStdString();
        EXPECT_EQ(edit(key)->text(), before) << key.toStdString();
    }
    server.release();
    ASSERT_TRUE(settles());
    for (const QString& key : keys)
        EXPECT_FALSE(edit(key)->isReadOnly()) << key.toStdString();
}

// After a failed registration started by a click, the focus is on the first field in error; when no
// field is, the button would be next, but a failure leaves it disabled until an edit, so the first
// field takes the focus, never the link beyond the button.
TEST_F(SignUpFixture, AFailureLeavesTheFocusOnTheFirstFieldInErrorOrTheButton) {
    struct Case {
        const char* name;
        CannedResponse answer;
        QString focused;
    };
    // With both values taken the email wins, as it comes before the display name on the form. The
    // last case has no field in error and expects the first field.
    const Case cases[] = {
        {"user name taken", CannedResponse::text(409, "Username already exists"), SignUpForm::displayNameInputKey},
        {"both taken", CannedResponse::text(409, "Email and username already exists"), SignUpForm::emailInputKey},
        {"other refusal", CannedResponse::text(500, ""), SignUpForm::emailInputKey},
    };
    for (const Case& c : cases) {
        fillInFree(QStringLiteral("new%1@x.org").arg(c.name[0]));
        // The delay leaves the registration running after the click, so the focus is checked after
        // a real change to the busy form and back.
        server.on("POST", "/registration/sign-up", c.answer.after(std::chrono::milliseconds(50)));
        QTest::mouseClick(page.findChild<QPushButton*>(SignUpForm::signUpButtonKey), Qt::LeftButton);
        ASSERT_TRUE(settles()) << c.name;
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused ? focused->objectName() : QString(), c.focused) << c.name;
    }
}

TEST_F(SignUpFixture, TabRunsThroughTheFieldsThenTheButtons) {
    // A complete form enables the sign-up button; Tab would skip it while it is disabled, and the
    // order would be one stop short.
    fillInFree();
    edit(SignUpForm::emailInputKey)->setFocus();
    QStringList order;
    // Eight rounds for six fields and two buttons. The name is noted before Tab is sent, so where
    // the last Tab leads is not checked.
    for (int i = 0; i < 8; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        order << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({SignUpForm::emailInputKey, SignUpForm::displayNameInputKey, SignUpForm::firstNameInputKey,
                                  SignUpForm::lastNameInputKey, SignUpForm::passwordInputKey,
                                  SignUpForm::passwordConfirmInputKey, SignUpForm::signUpButtonKey, SignUpForm::loginButtonKey}));
}

// Adds nothing to its base but a name of its own, which lets the tests below run without building
// a page.
class Availability : public RepositoryFixture {};

// Goes through the three outcomes of a check: true gives the inUse error, false gives an empty
// optional, and a server error throws.
TEST_F(Availability, TakenIdentifiersAreInUse) {
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "true"));
    EXPECT_EQ(await(SignUpBloc::validateEmailInUse(authRepository, QStringLiteral("a@b.c"))), SignUpEmailValidationError::inUse);
    EXPECT_EQ(await(SignUpBloc::validateDisplayNameInUse(authRepository, QStringLiteral("nick"))),
              SignUpDisplayNameInputError::inUse);
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "false"));
    EXPECT_EQ(await(SignUpBloc::validateEmailInUse(authRepository, QStringLiteral("a@b.c"))), std::nullopt);
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::text(500, ""));
    // A failed check must surface as an exception. An empty optional here would read as a free
    // name.
    EXPECT_THROW(await(SignUpBloc::validateDisplayNameInUse(authRepository, QStringLiteral("n"))),
                 CheckUsernameExistsException);
}
