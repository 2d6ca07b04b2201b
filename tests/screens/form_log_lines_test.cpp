/*
 * Drives four forms through their widgets and compares the log lines they write with exact lists.
 * Each test opens a page or dialog, enters values, and then submits three times: once refused by
 * the service, once with the connection cut, once accepted. Every step waits for its effect before
 * the next begins, because the order of the lines is part of what is compared. The fixture's
 * capture gathers the records of all loggers, and linesOf() picks out those of the form under
 * test.
 */
#include "platform/log_capture.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/verify_email/verify_email_page.h"
#include "screens/verify_email/view/verify_email_form.h"
#include "support/page_fixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Sign-up asks this one path about both the email and the display name, so a request count alone
// does not tell which field it was for.
const QString availabilityPath = QStringLiteral("/registration/check-user-identifier-exists");

// True once a submission has ended either way. The result of an earlier attempt satisfies it too,
// so submit() also requires a new request.
template <typename State>
bool settled(const State& state) {
    return state.status == SubmissionStatus::failure || state.status == SubmissionStatus::success;
}

// Each form driven through its view by one fixed script against the scripted service and the real
// keychain, and every line its state holder and its view write, in order, as the console prints them
// without the time stamp.
class FormLogLines : public PageFixture {
public:
    static QLineEdit* field(const QWidget* root, const QString& key) { return root->findChild<QLineEdit*>(key); }
    // The whole text replaced at once, as a paste does: one change per value, so that no check
    // started by an intermediate keystroke is still on its way when the next step runs.
    static void enter(QLineEdit* field, const QString& text) {
        field->setText(text);
        drain();
    }
    // Until the request for the button's submission is made and the form has settled again: a form
    // publishes that it is in progress before it sends, so a settled state after the request is this
    // submission's.
    void submit(const QWidget* root, const QString& buttonKey, const QString& path, CannedResponse answer,
                const std::function<bool()>& isSettled) {
        server.on("POST", path, std::move(answer));
        // Counted before the click. On a form's second attempt this is 1, so the wait ends only
        // when a second request is there and the state has settled. A timeout is a fatal failure
        // but leaves only this function: the calling test runs on.
        const qsizetype sent = server.requestsTo(path).size();
        QTest::mouseClick(root->findChild<QPushButton*>(buttonKey), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(path).size() > sent && isSettled(); })) << path.toStdString();
    }
    // Walks the records once and in order, so lines of several loggers stay interleaved as they
    // were written. A record becomes, for example, "LoginBloc | INFO: Login successful".
    QStringList linesOf(const QStringList& loggers) const {
        QStringList lines;
        for (const LogRecord& record : capture->records())
            if (loggers.contains(record.logger))
                lines << record.logger + QStringLiteral(" | ") + levelName(record.level) + QStringLiteral(": ") + record.message;
        return lines;
    }

    // Constructed after the base fixture and before the test body, so it covers everything the
    // body does, the opening of the page included.
    ScopedLogCapture capture;
};

} // namespace

TEST_F(FormLogLines, Login) {
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    server.on("GET", profilePath, CannedResponse::json(200, namedProfile));
    // Filled in by the factory that open() runs; the lambda below reads the state through it, so
    // it must not be called before the page is open.
    LoginPage* page = nullptr;
    const QWidget* view = open(QStringLiteral("/login"), [&](AppContext context) -> QWidget* { return page = new LoginPage(context); });
    const auto submitted = [&](CannedResponse answer) {
        submit(view, LoginForm::loginButtonKey, QStringLiteral("/auth/login"), std::move(answer),
               [&] { return settled(page->bloc()->state()); });
    };
    // None of these five edits adds a LoginBloc line: the expected list begins with the outcome of
    // the first submission. The last value of each field is the one submitted.
    enter(field(view, LoginForm::emailInputKey), QStringLiteral("v"));
    enter(field(view, LoginForm::emailInputKey), QString());
    enter(field(view, LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
    enter(field(view, LoginForm::passwordInputKey), QStringLiteral("Abcdef1"));
    enter(field(view, LoginForm::passwordInputKey), QStringLiteral("Abcdefg1"));
    // The three outcomes are told apart by level: the 401 gives SEVERE, the cut connection SHOUT,
    // the tokens INFO. Both failures leave the form ready to be sent again without retyping.
    submitted(CannedResponse::text(401, ""));
    submitted(CannedResponse::closingMidAnswer());
    submitted(CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshTokenFor("s1"))));

    const QStringList expected = {
        "LoginBloc | SEVERE: Invalid credentials",
        "LoginBloc | SHOUT: ClientException: Connection closed",
        "LoginBloc | INFO: Login successful",
    };
    EXPECT_EQ(linesOf({"LoginBloc"}), expected);
}

TEST_F(FormLogLines, SignUp) {
    SignUpPage* page = nullptr;
    const QWidget* view = open(QStringLiteral("/sign-up"), [&](AppContext context) -> QWidget* { return page = new SignUpPage(context); });
    // Enters a value that starts an availability check and waits for that check to end. The answer
    // is scripted before the edit and the requests are counted before it, so a check that ended
    // earlier cannot pass for this one. Without the wait, two checks could overlap and their log
    // lines change places.
    const auto checked = [&](const QString& key, const QString& text, CannedResponse answer) {
        server.on("POST", availabilityPath, std::move(answer));
        const qsizetype asked = server.requestsTo(availabilityPath).size();
        enter(field(view, key), text);
        ASSERT_TRUE(waitUntil([&] {
            const SignUpState& state = page->bloc()->state();
            // Both flags must be down, since either field may have been the one that asked.
            return server.requestsTo(availabilityPath).size() > asked && !state.isEmailChecking && !state.isDisplayNameChecking;
        })) << text.toStdString();
    };
    const auto submitted = [&](CannedResponse answer) {
        submit(view, SignUpForm::signUpButtonKey, QStringLiteral("/registration/sign-up"), std::move(answer),
               [&] { return settled(page->bloc()->state()); });
    };
    enter(field(view, SignUpForm::emailInputKey), QStringLiteral("new@x"));
    // The answer "true" means the address is taken and logs inUse; the 500 logs a failed check at
    // SEVERE; "false" means it is free and logs null.
    checked(SignUpForm::emailInputKey, QStringLiteral("taken@x.org"), CannedResponse::json(200, "true"));
    checked(SignUpForm::emailInputKey, QStringLiteral("new@x.org"), CannedResponse::text(500, "down"));
    checked(SignUpForm::emailInputKey, QStringLiteral("vet@x.org"), CannedResponse::json(200, "false"));
    // The display name adds no lines, neither for the 51 characters nor for the completed check of
    // newbie: each emailInUseError line in the list belongs to an email.
    enter(field(view, SignUpForm::displayNameInputKey), QString(51, QLatin1Char('n')));
    checked(SignUpForm::displayNameInputKey, QStringLiteral("newbie"), CannedResponse::json(200, "false"));
    // From here each field passes through other values before its final one, and no line is
    // expected for any of them.
    enter(field(view, SignUpForm::firstNameInputKey), QString(51, QLatin1Char('x')));
    enter(field(view, SignUpForm::firstNameInputKey), QStringLiteral("Ann"));
    enter(field(view, SignUpForm::lastNameInputKey), QStringLiteral("L"));
    enter(field(view, SignUpForm::lastNameInputKey), QString());
    enter(field(view, SignUpForm::lastNameInputKey), QStringLiteral("Lee"));
    enter(field(view, SignUpForm::passwordInputKey), QStringLiteral("abc"));
    enter(field(view, SignUpForm::passwordInputKey), QStringLiteral("Abcdefg1"));
    // Differs from the password only in its last character, then is corrected to match it.
    enter(field(view, SignUpForm::passwordConfirmInputKey), QStringLiteral("Abcdefg2"));
    enter(field(view, SignUpForm::passwordConfirmInputKey), QStringLiteral("Abcdefg1"));
    // A conflict writes two warnings: the exception, then which identifier exists. Here that is
    // the email and not the user name.
    submitted(CannedResponse::text(409, "Email already exists"));
    checked(SignUpForm::emailInputKey, QStringLiteral("vet2@x.org"), CannedResponse::json(200, "false"));
    submitted(CannedResponse::closingMidAnswer());
    checked(SignUpForm::emailInputKey, QStringLiteral("vet3@x.org"), CannedResponse::json(200, "false"));
    submitted(CannedResponse::json(201, ""));

    // Compared as a whole, so a missing, additional or misplaced line fails the test just as a
    // changed text does.
    const QStringList expected = {
        "SignUpBloc | FINE: emailInUseError: SignUpEmailValidationError.inUse",
        "SignUpBloc | SEVERE: availability check of email failed: Instance of 'CheckEmailExistsException'",
        "SignUpBloc | FINE: emailInUseError: null",
        "SignUpBloc | WARNING: Instance of 'SignUpUserAlreadyExistsException'",
        "SignUpBloc | WARNING: User already exists. emailExists: true usernameExists: false",
        "SignUpBloc | FINE: emailInUseError: null",
        "SignUpBloc | SHOUT: ClientException: Connection closed",
        "SignUpBloc | FINE: emailInUseError: null",
        "SignUpBloc | FINE: sign up successful",
    };
    EXPECT_EQ(linesOf({"SignUpBloc"}), expected);
}

TEST_F(FormLogLines, VerifyEmail) {
    // A verification leads to the login page, and the router drops this one.
    QPointer<VerifyEmailPage> page;
    const QWidget* view =
        open(QStringLiteral("/verify-email"), [&](AppContext context) -> QWidget* { return page = new VerifyEmailPage(context); });
    // A page that is gone counts as settled. It has to be tested first, because after the accepted
    // token there may be no page left whose state could be read.
    const auto submitted = [&](CannedResponse answer) {
        submit(view, VerifyEmailForm::verifyButtonKey, QStringLiteral("/registration/verify-email"), std::move(answer),
               [&] { return !page || settled(page->bloc()->state()); });
    };
    // As on the login page, the edits log nothing; only the last value matters, as it is the one
    // sent.
    enter(field(view, VerifyEmailForm::tokenInputKey), QStringLiteral("t"));
    enter(field(view, VerifyEmailForm::tokenInputKey), QString());
    enter(field(view, VerifyEmailForm::tokenInputKey), QStringLiteral("abc"));
    // The refused token gives a WARNING, the cut connection a SHOUT and the accepted token an INFO
    // line. The accepted one has to come last, since it takes the page away.
    submitted(CannedResponse::text(400, "bad token"));
    submitted(CannedResponse::closingMidAnswer());
    submitted(CannedResponse::json(200, ""));

    const QStringList expected = {
        "VerifyEmailBloc | WARNING: Error verifying email: Instance of 'VerifyEmailFailedException'",
        "VerifyEmailBloc | SHOUT: Error verifying email: ClientException: Connection closed",
        "VerifyEmailBloc | INFO: Email verified",
    };
    EXPECT_EQ(linesOf({"VerifyEmailBloc"}), expected);
}

TEST_F(FormLogLines, ChangePassword) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    // An empty widget serves as the page under the dialog, so the lines compared come from the
    // dialog and its bloc alone.
    QWidget* view = open(QStringLiteral("/account-settings"), [](AppContext) { return new QWidget; });
    // A changed password closes the dialog, which deletes itself.
    QPointer<ChangePasswordDialog> dialog = ChangePasswordDialog::open(authRepository, authenticationBloc, view);
    // Lets the opening finish before the first edit: the dialog has already written its first
    // line, 168.0 with no errors, by the time an event is logged.
    drain();
    const auto submitted = [&](CannedResponse answer) {
        submit(dialog, ChangePasswordDialog::saveButtonKey, QStringLiteral("/auth/change-password"), std::move(answer),
               [&] { return !dialog || settled(dialog->bloc()->state()); });
    };
    // Each edit gives two lines, the bloc's event and then the dialog's size. "short" brings one
    // error and a height of 192.0; the longer value clears it and the height returns to 168.0.
    enter(field(dialog, ChangePasswordDialog::currentPasswordInputKey), QStringLiteral("short"));
    enter(field(dialog, ChangePasswordDialog::currentPasswordInputKey), QStringLiteral("OldPassword1"));
    // Both "n" and the emptied field count as one error, so the height stays at 192.0 across these
    // two edits and drops only with the third.
    enter(field(dialog, ChangePasswordDialog::newPasswordInputKey), QStringLiteral("n"));
    enter(field(dialog, ChangePasswordDialog::newPasswordInputKey), QString());
    enter(field(dialog, ChangePasswordDialog::newPasswordInputKey), QStringLiteral("NewPassword2"));
    // Does not match the new password, which leaves one error standing for the submission that
    // follows.
    enter(field(dialog, ChangePasswordDialog::confirmPasswordInputKey), QStringLiteral("NewPassword3"));
    // Sent straight to the bloc, past the button, so that it arrives while the form is invalid.
    // There is no request to wait for, hence drain() and not submit().
    dialog->bloc()->add(change_password_dialog_event::Submitted{});
    drain();
    enter(field(dialog, ChangePasswordDialog::confirmPasswordInputKey), QStringLiteral("NewPassword2"));
    // Each submission logs its event and then two dialog lines, one for being in progress and one
    // for the result. Only the cut connection adds a bloc line, the SHOUT between those two.
    submitted(CannedResponse::text(400, "wrong password"));
    submitted(CannedResponse::closingMidAnswer());
    submitted(CannedResponse::json(201, ""));
    // The dialog may outlive the settled state for a moment; waiting for its deletion makes sure
    // any line it still writes is in the capture before the comparison.
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));

    // The height follows the error count: 168.0 without errors and 192.0 with one, 24 more. The
    // event lines show "hidden" in place of the passwords entered.
    const QStringList expected = {
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordBloc | INFO: CurrentPasswordChanged event: ChangePasswordDialogEvent.currentPasswordChanged(currentPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 192.0, errorCount: 1",
        "ChangePasswordBloc | INFO: CurrentPasswordChanged event: ChangePasswordDialogEvent.currentPasswordChanged(currentPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordBloc | INFO: NewPasswordChanged event: ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 192.0, errorCount: 1",
        "ChangePasswordBloc | INFO: NewPasswordChanged event: ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 192.0, errorCount: 1",
        "ChangePasswordBloc | INFO: NewPasswordChanged event: ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordBloc | INFO: ConfirmPasswordChanged event: ChangePasswordDialogEvent.confirmPasswordChanged(confirmPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 192.0, errorCount: 1",
        // Submitted while invalid: logged, and nothing else happens.
        "ChangePasswordBloc | INFO: Submitted event: ChangePasswordDialogEvent.submitted()",
        "ChangePasswordBloc | INFO: ConfirmPasswordChanged event: ChangePasswordDialogEvent.confirmPasswordChanged(confirmPassword: hidden)",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        // Refused: in progress, then failure.
        "ChangePasswordBloc | INFO: Submitted event: ChangePasswordDialogEvent.submitted()",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        // Connection lost.
        "ChangePasswordBloc | INFO: Submitted event: ChangePasswordDialogEvent.submitted()",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordBloc | SHOUT: ClientException: Connection closed",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        // Changed.
        "ChangePasswordBloc | INFO: Submitted event: ChangePasswordDialogEvent.submitted()",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
        "ChangePasswordDialog | INFO: dialogHeight: 168.0, errorCount: 0",
    };
    // Both loggers go into one list, so the order between the bloc's lines and the dialog's is
    // checked as well.
    EXPECT_EQ(linesOf({"ChangePasswordBloc", "ChangePasswordDialog"}), expected);
}
