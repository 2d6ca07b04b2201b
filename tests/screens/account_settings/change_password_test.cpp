/*
 * Drives the change-password dialog with simulated typing, clicks and key presses, and checks what
 * it shows, what reaches the scripted server and what is logged. A shared fixture opens the dialog
 * over a window, and its helpers find widgets by key on whichever dialog is currently open. A
 * typical test scripts an answer, fills the three fields, submits, waits for the form to settle,
 * then reads the snack bar and the recorded requests. The dialog pointer turns null once the
 * dialog is destroyed, which is how tests notice a close, so helpers that go through it need a
 * live dialog.
 */
#include "support/form_fixture.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/text_field.h"
#include "screens/account_settings/view/change_password_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace corvane;
using namespace corvane::test;
using namespace change_password_dialog_event;

namespace {

const QString changePassword = QStringLiteral("/auth/change-password");
// Satisfies the form's rules, as does the new password below, so a test that fills in both can
// submit. The two also serve as the secrets searched for in log records.
const QString current = QStringLiteral("OldPassword1");
const QString strong = QStringLiteral("NewPassword2");

// The dialog over a real window, against a scripted service and the real keychain.
class ChangePasswordFixture : public RepositoryFixture {
public:
    // The order matters: tokens and the logout answer are in place before the dialog opens,
    // because a successful change ends in a sign-out that calls that endpoint. The window is shown
    // and made active first so that keyboard focus works inside the dialog.
    ChangePasswordFixture() {
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        openDialog();
    }
    // Also used to reopen after a close. It overwrites the tracked pointer, so a test that cares
    // about the old dialog going away must wait for that before calling this.
    void openDialog() {
        dialog = ChangePasswordDialog::open(authRepository, authenticationBloc, &window);
        drain();
    }
    QLineEdit* field(const QString& key) const { return dialog->findChild<QLineEdit*>(key); }
    // An empty result means that no error is shown: a hidden label counts as no error even if it
    // still holds text. Visibility is asked relative to the dialog, so the state of the windows
    // above it plays no part.
    QString errorUnder(const QString& key) const {
        auto* error = dialog->findChild<QLabel*>(TextField::errorKeyOf(key));
        return error->isVisibleTo(dialog) ? error->text() : QString();
    }
    QPushButton* save() const { return dialog->findChild<QPushButton*>(ChangePasswordDialog::saveButtonKey); }
    int contentHeight() const { return dialog->findChild<QWidget*>(ChangePasswordDialog::contentKey)->height(); }
    void fill(const QString& currentPassword, const QString& newPassword, const QString& confirmation) {
        typeInto(field(ChangePasswordDialog::currentPasswordInputKey), currentPassword);
        typeInto(field(ChangePasswordDialog::newPasswordInputKey), newPassword);
        typeInto(field(ChangePasswordDialog::confirmPasswordInputKey), confirmation);
    }
    SubmissionStatus status() const { return dialog->bloc()->state().status; }
    // Read from the window rather than the dialog, so it still works after a successful change has
    // destroyed the dialog.
    QString message() { return snackBarText(&window); }
    // True once the dialog is gone or the submission has failed, so callers must still check which
    // of the two happened. Draining comes first because on a repeated attempt the status can still
    // be the failure of the previous one. The null test precedes the status call, which would
    // otherwise dereference a destroyed dialog.
    bool settles() {
        drain();
        return waitUntil([&] { return !dialog || status() == SubmissionStatus::failure; });
    }

    QWidget window;
    std::shared_ptr<AuthenticationBloc> authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    // Tracks the dialog without owning it and becomes null when it is destroyed.
    QPointer<ChangePasswordDialog> dialog;
};

} // namespace

// The steps build on each other, since each changes one field and leaves the others as they were.
// The content is 168 high without errors and gains 24 for each one shown, so three errors give 168
// + 3 * 24 = 240. Correcting the current password brings it back to 216. In the last step the new
// password is valid in itself but no longer equals the confirmation, which brings back one error,
// 192, and disables saving again.
TEST_F(ChangePasswordFixture, HeightGrowsByOneLinePerShownError) {
    struct Step {
        const char* name;
        QString key;
        QString typed;
        int height;
        bool saveEnabled;
    };
    const Step steps[] = {
        {"untouched", {}, {}, 168, false},
        {"weak current password", ChangePasswordDialog::currentPasswordInputKey, QStringLiteral("short"), 192, false},
        {"empty new password", ChangePasswordDialog::newPasswordInputKey, QString(), 216, false},
        {"mismatching confirmation", ChangePasswordDialog::confirmPasswordInputKey, QStringLiteral("x"), 240, false},
        {"strong current password", ChangePasswordDialog::currentPasswordInputKey, current, 216, false},
        {"new password matching nothing yet", ChangePasswordDialog::newPasswordInputKey, strong, 192, false},
        {"matching confirmation", ChangePasswordDialog::confirmPasswordInputKey, strong, 168, true},
        {"new password changed after it", ChangePasswordDialog::newPasswordInputKey, strong + QStringLiteral("x"), 192, false},
    };
    // Started before the first step so that the height logged while three errors were showing is
    // among the records checked at the end.
    const ScopedLogCapture capture;
    for (const Step& step : steps) {
        // The untouched step has no key and only checks the dialog as it opened.
        if (!step.key.isEmpty()) {
            // The field may hold text from an earlier step: the current password still contains
            // "short" when the strong one is typed.
            field(step.key)->clear();
            // Typing and erasing makes an untouched field dirty even when it ends empty.
            typeInto(field(step.key), step.typed.isEmpty() ? QStringLiteral("a") : step.typed);
            if (step.typed.isEmpty())
                QTest::keyClick(field(step.key), Qt::Key_Backspace);
            drain();
        }
        EXPECT_EQ(contentHeight(), step.height) << step.name;
        EXPECT_EQ(save()->isEnabled(), step.saveEnabled) << step.name;
    }
    EXPECT_EQ(dialog->findChild<QWidget*>(ChangePasswordDialog::contentKey)->width(), 400) << "half the window";
    EXPECT_EQ(errorUnder(ChangePasswordDialog::confirmPasswordInputKey),
              QStringLiteral("Confirm Password does not match with the new password"));
    // A mismatch is reported under the confirmation only, even when editing the new password
    // caused it.
    EXPECT_EQ(errorUnder(ChangePasswordDialog::newPasswordInputKey), QString());
    EXPECT_TRUE(capture->messagesOf(QStringLiteral("ChangePasswordDialog")).contains(QStringLiteral("dialogHeight: 240.0, errorCount: 3")));
}

// The window's smallest width gives the narrowest dialog; with a desktop font a little larger than
// Qt's default a message wraps there, and must not be clipped by the height that counts one line
// per error.
TEST_F(ChangePasswordFixture, EveryErrorLineIsWholeAtTheSmallestWindow) {
    const QFont defaultFont = QApplication::font();
    // The font is application-wide, so it is put back on any way out of the test, including an
    // early return from a failed assertion.
    const auto restore = qScopeGuard([&] { QApplication::setFont(defaultFont); });
    QFont desktopFont = defaultFont;
    desktopFont.setPointSize(11);
    QApplication::setFont(desktopFont);
    // The dialog from the constructor was laid out with the default font, so a new one is opened
    // under the larger font.
    dialog->close();
    openDialog();
    // Breaks one rule per field: no lowercase letter, no uppercase letter, and a confirmation that
    // differs.
    fill(QStringLiteral("ALLUPPERCASE1"), QStringLiteral("alllowercase1"), QStringLiteral("x"));
    drain();
    const QWidget* content = dialog->findChild<QWidget*>(ChangePasswordDialog::contentKey);
    EXPECT_GE(content->height(), 240) << "never below the height for three errors";
    for (const QString& key : {ChangePasswordDialog::currentPasswordInputKey, ChangePasswordDialog::newPasswordInputKey,
                               ChangePasswordDialog::confirmPasswordInputKey}) {
        const auto* error = dialog->findChild<QLabel*>(TextField::errorKeyOf(key));
        ASSERT_TRUE(error->isVisibleTo(dialog)) << key.toStdString();
        // Compares the label's real height with what its text needs when wrapped at its current
        // width, so a cut-off second line fails here.
        EXPECT_GE(error->height(), error->heightForWidth(error->width())) << error->text().toStdString();
        // Maps the label's bottom edge into the content's coordinates, to catch a label that is
        // tall enough but reaches below the content.
        EXPECT_LE(error->mapTo(content, QPoint(0, error->height())).y(), content->height()) << error->text().toStdString();
    }
}

TEST_F(ChangePasswordFixture, FieldRulesShowTheirMessages) {
    typeInto(field(ChangePasswordDialog::currentPasswordInputKey), QStringLiteral("alllowercase1"));
    typeInto(field(ChangePasswordDialog::newPasswordInputKey), strong);
    EXPECT_EQ(errorUnder(ChangePasswordDialog::currentPasswordInputKey),
              QStringLiteral("Current Password must contain at least one uppercase letter"));
    EXPECT_EQ(errorUnder(ChangePasswordDialog::confirmPasswordInputKey), QString()) << "an empty confirmation stays quiet";
    EXPECT_FALSE(save()->isEnabled());
    typeInto(field(ChangePasswordDialog::confirmPasswordInputKey), strong);
    EXPECT_FALSE(save()->isEnabled()) << "the current password still breaks a rule";
    // Enter is a second way to submit besides the button, so the disabled button alone does not
    // prove that nothing is sent. The short pump gives a wrongly sent request time to arrive.
    QTest::keyClick(field(ChangePasswordDialog::confirmPasswordInputKey), Qt::Key_Return);
    pump(std::chrono::milliseconds(30));
    EXPECT_TRUE(server.requestsTo(changePassword).isEmpty());
}

TEST_F(ChangePasswordFixture, RefusalThenLostConnectionKeepTheDialogOpen) {
    struct Step {
        CannedResponse answer;
        const char* shown;
    };
    // A 200 counts as a failure here, whereas the tests that expect success answer 201. The lost
    // connection comes last on purpose: after a refusal the refusal's text is expected, while a
    // connection lost on the first attempt gives a different message.
    const Step refusedThenDown[] = {
        {CannedResponse::text(400, "wrong password"), "Failed to change password"},
        {CannedResponse::json(200, ""), "Failed to change password"},
        {CannedResponse::closingMidAnswer(), "Failed to change password"},
    };
    fill(current, strong, strong);
    // Active as on a desktop, so that hiding the focused button moves the focus on.
    QApplication::setActiveWindow(dialog);
    for (const Step& step : refusedThenDown) {
        server.on("POST", changePassword, step.answer);
        // The three rounds expect the same text, so a bar left over from the previous round could
        // pass for the new one.
        SnackBar::of(&window).hide();
        QTest::mouseClick(save(), Qt::LeftButton);
        ASSERT_TRUE(settles());
        // Settling is also reported when the dialog closes, which would be wrong after a failure.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(message(), QString::fromUtf8(step.shown));
        EXPECT_EQ(dialog->focusWidget(), save()) << "the pressed button was hidden by the progress while the change ran";
    }
    EXPECT_EQ(field(ChangePasswordDialog::newPasswordInputKey)->text(), strong) << "the values stay for another try";
    EXPECT_EQ(server.requestsTo(changePassword).size(), 3);
}

TEST_F(ChangePasswordFixture, LostConnectionFirstShowsTheFallback) {
    server.on("POST", changePassword, CannedResponse::closingMidAnswer());
    fill(current, strong, strong);
    const ScopedLogCapture capture;
    QTest::keyClick(field(ChangePasswordDialog::confirmPasswordInputKey), Qt::Key_Return);
    ASSERT_TRUE(settles());
    EXPECT_EQ(message(), QStringLiteral("Password change failed"));
    const std::vector<LogRecord> records = capture->records();
    // A lost connection must be logged at critical level exactly once by this logger.
    const auto shouts = std::count_if(records.begin(), records.end(), [](const LogRecord& r) {
        return r.logger == u"ChangePasswordBloc" && r.level == spdlog::level::critical;
    });
    EXPECT_EQ(shouts, 1);
}

TEST_F(ChangePasswordFixture, OnePressOneChangeThenSignedOut) {
    // The answer is held back until the release further down, which keeps the change in progress
    // while the test tries to disturb it.
    server.on("POST", changePassword, CannedResponse::json(201, "").held());
    const ScopedLogCapture capture;
    typeInto(field(ChangePasswordDialog::currentPasswordInputKey), current);
    typeInto(field(ChangePasswordDialog::newPasswordInputKey), strong);
    // Enter right behind the last keystroke, before the event loop ran: judged on what was typed.
    QTest::keyClicks(field(ChangePasswordDialog::confirmPasswordInputKey), strong);
    QTest::keyClick(field(ChangePasswordDialog::confirmPasswordInputKey), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(dialog->findChild<QWidget*>(ChangePasswordDialog::progressIndicatorKey)->isVisible());
    // Three more attempts to submit, by event, by button and by Enter. None may produce a second
    // request, which the count below confirms.
    dialog->bloc()->add(Submitted{});
    QTest::mouseClick(save(), Qt::LeftButton);
    QTest::keyClick(field(ChangePasswordDialog::confirmPasswordInputKey), Qt::Key_Return);
    for (const QString& key : {ChangePasswordDialog::currentPasswordInputKey, ChangePasswordDialog::newPasswordInputKey,
                               ChangePasswordDialog::confirmPasswordInputKey})
        QTest::keyClicks(field(key), QStringLiteral("x"));
    drain();
    EXPECT_EQ(field(ChangePasswordDialog::currentPasswordInputKey)->text(), current);
    EXPECT_EQ(field(ChangePasswordDialog::newPasswordInputKey)->text(), strong)
        << "the password on screen would not be the one the change sets";
    EXPECT_EQ(field(ChangePasswordDialog::confirmPasswordInputKey)->text(), strong);
    EXPECT_EQ(status(), SubmissionStatus::inProgress) << "typing reached the form while the change ran";
    EXPECT_TRUE(dialog->findChild<QWidget*>(ChangePasswordDialog::progressIndicatorKey)->isVisible());
    QTest::keyClick(field(ChangePasswordDialog::newPasswordInputKey), Qt::Key_Escape);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(ChangePasswordDialog::cancelButtonKey)->isEnabled());
    pump(std::chrono::milliseconds(50));
    ASSERT_TRUE(dialog) << "closing now would drop the sign-out the answer brings";
    // Fatal on a mismatch because the next check reads the first request by index.
    ASSERT_EQ(server.requestsTo(changePassword).size(), 1);
    EXPECT_EQ(server.requestsTo(changePassword)[0].body,
              QByteArray(R"({"currentPassword":"OldPassword1","newPassword":"NewPassword2","confirmPassword":"NewPassword2"})"));
    server.release();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    EXPECT_EQ(message(), QStringLiteral("Password changed successfully"));
    EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<authentication_state::Unauthenticated>(authenticationBloc->state()); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout")).size(), 1);
    // Covers the whole run from typing to sign-out, whichever logger wrote the record.
    for (const LogRecord& record : capture->records())
        for (const QString& secret : {current, strong})
            EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
}

TEST_F(ChangePasswordFixture, CancelAndEscapeSendNothingAndANewOpeningStartsEmpty) {
    // The second round works on the dialog that the first one reopened, so a value surviving the
    // cancel would show up.
    for (const bool byEscape : {false, true}) {
        fill(current, strong, strong);
        if (byEscape)
            QTest::keyClick(field(ChangePasswordDialog::newPasswordInputKey), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(ChangePasswordDialog::cancelButtonKey), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !dialog; }));
        openDialog();
        EXPECT_TRUE(field(ChangePasswordDialog::currentPasswordInputKey)->text().isEmpty());
        EXPECT_EQ(dialog->bloc()->state(), ChangePasswordDialogState{});
        EXPECT_TRUE(field(ChangePasswordDialog::currentPasswordInputKey)->hasFocus());
    }
    pump(std::chrono::milliseconds(30));
    // Looks at requests to any path, so a sign-out triggered by cancelling would fail too.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChangePasswordFixture, EnterInAnEarlierFieldNeitherSavesNorCloses) {
    // The form is valid and the server would accept, so an accidental save would go through and be
    // noticed by both checks below.
    server.on("POST", changePassword, CannedResponse::json(201, ""));
    fill(current, strong, strong);
    QTest::keyClick(field(ChangePasswordDialog::currentPasswordInputKey), Qt::Key_Return);
    pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(server.requestsTo(changePassword).isEmpty());
}

// Each event is logged as it arrives, by its kind and without what was typed.
TEST_F(ChangePasswordFixture, EachEventWritesItsLine) {
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* logged;
    };
    // One character per field gives one change event, and so one expected line. The submit step
    // runs with these invalid values and must still log its event.
    const Step steps[] = {
        {"current password typed", [&] { typeInto(field(ChangePasswordDialog::currentPasswordInputKey), QStringLiteral("s")); },
         "CurrentPasswordChanged event: ChangePasswordDialogEvent.currentPasswordChanged(currentPassword: hidden)"},
        {"new password typed", [&] { typeInto(field(ChangePasswordDialog::newPasswordInputKey), QStringLiteral("t")); },
         "NewPasswordChanged event: ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)"},
        {"confirmation typed", [&] { typeInto(field(ChangePasswordDialog::confirmPasswordInputKey), QStringLiteral("u")); },
         "ConfirmPasswordChanged event: ChangePasswordDialogEvent.confirmPasswordChanged(confirmPassword: hidden)"},
        {"submitted", [&] { dialog->bloc()->add(Submitted{}); }, "Submitted event: ChangePasswordDialogEvent.submitted()"},
    };
    for (const Step& step : steps) {
        // A fresh capture per step, so that the exact comparison sees only the lines this step
        // caused.
        const ScopedLogCapture capture;
        step.act();
        drain();
        EXPECT_EQ(capture->messagesOf(QStringLiteral("ChangePasswordBloc")), QStringList{QString::fromUtf8(step.logged)}) << step.name;
        for (const LogRecord& record : capture->records()) {
            if (record.logger == u"ChangePasswordBloc") {
                EXPECT_EQ(record.level, spdlog::level::info) << step.name;
            }
        }
    }
}

// Needs no dialog or server, as it checks the text form of the events alone. The same password
// goes into the three events that carry text, so one search detects a leak from any of them.
TEST(ChangePasswordEvents, TextFormsHideTheTypedText) {
    const ChangePasswordDialogEvent events[] = {CurrentPasswordChanged{current}, NewPasswordChanged{current},
                                                ConfirmPasswordChanged{current}};
    for (const auto& event : events) {
        EXPECT_TRUE(toString(event).startsWith(QStringLiteral("ChangePasswordDialogEvent.")));
        EXPECT_FALSE(toString(event).contains(current));
    }
    EXPECT_EQ(toString(ChangePasswordDialogEvent(Submitted{})), QStringLiteral("ChangePasswordDialogEvent.submitted()"));
}
