/*
 * Follows the email verification page from keystroke to HTTP request and back, with a real router
 * around the page and a scripted server behind the repositories. Submissions start from the
 * widgets or as events added straight to the bloc; the results are read from the status, the snack
 * bar, the log and the recorded requests. A test that expects a request scripts its answer before
 * submitting, and lets the event loop run before it checks the outcome.
 */
#include "support/form_fixture.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/text_field.h"
#include "screens/verify_email/verify_email_page.h"
#include "screens/verify_email/view/verify_email_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// The service's path, not the page's own route, which is /verify-email.
const QString verification = QStringLiteral("/registration/verify-email");

class VerifyEmailFixture : public RepositoryFixture {
public:
    VerifyEmailFixture() {
        // The builder dereferences router, which is set only once make_unique has returned, so the
        // page cannot be built before that. The context's third member, for which PageFixture
        // passes its authenticationBloc, is null here: this page has to work without one.
        router = std::make_unique<Router>(std::vector<Route>{{QStringLiteral("/verify-email"), [this] {
                                                                  page = new VerifyEmailPage(AppContext{authRepository, userRepository, nullptr, *router, AppPolicy{}});
                                                                  return page;
                                                              }}},
                                          QStringLiteral("/verify-email"), nullptr);
        router->view()->resize(800, 600);
        router->view()->show();
        // Keyboard focus belongs to the active window, so the focus checks in these tests depend
        // on this call.
        QApplication::setActiveWindow(router->view());
        router->start();
    }
    QLineEdit* token() const { return page->findChild<QLineEdit*>(VerifyEmailForm::tokenInputKey); }
    QPushButton* verifyButton() const { return page->findChild<QPushButton*>(VerifyEmailForm::verifyButtonKey); }
    QString snackBar() { return snackBarText(page); }
    SubmissionStatus status() const { return page->bloc()->state().status; }
    bool settles() {
        // The test:: qualifier is needed because this member hides the free function of the same
        // name.
        return test::settles([&] { return status(); });
    }

    // As a member of the derived class it is destroyed before the base's repositories, which were
    // handed to its page.
    std::unique_ptr<Router> router;
    // Turns null once the page is deleted, and the accessors above dereference it unchecked. Tests
    // that end on /login therefore ask the router, not the page, at the end.
    QPointer<VerifyEmailPage> page;
};

} // namespace

TEST_F(VerifyEmailFixture, ButtonWaitsForATokenAndAnErasedTokenSaysSo) {
    EXPECT_TRUE(token()->hasFocus());
    EXPECT_FALSE(verifyButton()->isEnabled());
    // Neither way around the disabled button may submit an empty token: not an event added to the
    // bloc, nor Return in the field.
    page->bloc()->add(verify_email_event::Submitted{});
    QTest::keyClick(token(), Qt::Key_Return);
    // Nothing should happen, so there is no condition to wait for; the fixed time lets a wrongly
    // sent request arrive.
    pump(std::chrono::milliseconds(30));
    EXPECT_EQ(status(), SubmissionStatus::initial);
    EXPECT_TRUE(server.requests().isEmpty());
    typeInto(token(), QStringLiteral("t"));
    EXPECT_TRUE(verifyButton()->isEnabled());
    QTest::keyClick(token(), Qt::Key_Backspace);
    drain();
    EXPECT_FALSE(verifyButton()->isEnabled());
    EXPECT_EQ(page->findChild<QLabel*>(TextField::errorKeyOf(VerifyEmailForm::tokenInputKey))->text(),
              QStringLiteral("Verification Token cannot be empty"));
}

TEST_F(VerifyEmailFixture, FailuresShowTheirMessage) {
    struct Step {
        CannedResponse answer;
        const char* shown;
        spdlog::level::level_enum level;
    };
    // The order matters. After a refusal, a dropped connection shows the refusal's text again; as
    // the first failure it shows "Verification Failure", as the next test expects.
    const Step refusedThenDown[] = {
        {CannedResponse::text(400, "bad token"), "Failed to verify email", spdlog::level::warn},
        {CannedResponse::closingMidAnswer(), "Failed to verify email", spdlog::level::critical},
    };
    typeInto(token(), QStringLiteral("abc"));
    for (const Step& step : refusedThenDown) {
        server.on("POST", verification, step.answer);
        // A new capture for each step, so that the single line expected below is this step's own.
        const ScopedLogCapture capture;
        // Both steps expect the same text. A hidden bar reads as "", so the check passes only if
        // this failure shows the bar again.
        page->scaffold().snackBar()->hide();
        QTest::mouseClick(verifyButton(), Qt::LeftButton);
        ASSERT_TRUE(settles());
        EXPECT_EQ(snackBar(), QString::fromUtf8(step.shown)) << "shown anew";
        std::vector<LogRecord> lines;
        for (const LogRecord& record : capture->records())
            if (record.logger == u"VerifyEmailBloc")
                lines.push_back(record);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, step.level);
        EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("Error verifying email: ")));
    }
    EXPECT_EQ(token()->text(), QStringLiteral("abc")) << "the token stays for another try";
    // The last argument marks the press as an auto-repeat, which QTest::keyClick does not do. The
    // loop above accounts for two requests, so a third would come from this event.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(token(), &repeat);
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestsTo(verification).size(), 2) << "a held Enter key's repeats do not verify again";
}

TEST_F(VerifyEmailFixture, TransportFailureFirstShowsTheFallback) {
    server.on("POST", verification, CannedResponse::closingMidAnswer());
    typeInto(token(), QStringLiteral("abc"));
    QTest::keyClick(token(), Qt::Key_Return);
    ASSERT_TRUE(settles());
    EXPECT_EQ(snackBar(), QStringLiteral("Verification Failure"));
}

TEST_F(VerifyEmailFixture, OneStrokeOneVerificationThenTheLoginPage) {
    // Holding the answer keeps the first verification running while the second Return is pressed.
    server.on("POST", verification, CannedResponse::json(200, "").held());
    typeInto(token(), QStringLiteral("abc"));
    QTest::keyClick(token(), Qt::Key_Return);
    drain();
    QTest::keyClick(token(), Qt::Key_Return);
    drain();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(page->findChild<QWidget*>(VerifyEmailForm::progressIndicatorKey)->isVisible());
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestsTo(verification).size(), 1);
    EXPECT_EQ(server.requestsTo(verification)[0].body, QByteArray(R"({"verificationToken":"abc"})"));
    // Started while the answer is still held, so the success line cannot be missed.
    const ScopedLogCapture capture;
    server.release();
    EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/login"); }));
    EXPECT_EQ(capture->messagesOf(QStringLiteral("VerifyEmailBloc")), QStringList({"Email verified"}));
}

// The state holder itself lets one verification run at a time, whoever adds the submissions.
TEST_F(VerifyEmailFixture, SubmissionsWhileOneRunsAreIgnored) {
    server.on("POST", verification, CannedResponse::json(200, "").held());
    typeInto(token(), QStringLiteral("abc"));
    drain();
    // Two submissions back to back, then a third once the request has reached the server: the bloc
    // has to refuse both the early and the late duplicate.
    page->bloc()->add(verify_email_event::Submitted{});
    page->bloc()->add(verify_email_event::Submitted{});
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    page->bloc()->add(verify_email_event::Submitted{});
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestsTo(verification).size(), 1);
    server.release();
    EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/login"); }));
}

TEST_F(VerifyEmailFixture, TheTokenIsReadOnlyWhileItIsVerified) {
    // A refusal keeps the page open, so the field can be seen to become editable again; a success
    // would lead to /login.
    server.on("POST", verification, CannedResponse::json(400, "").held());
    typeInto(token(), QStringLiteral("abc"));
    QTest::keyClick(token(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    QTest::keyClicks(token(), QStringLiteral("z"));
    EXPECT_TRUE(token()->isReadOnly());
    EXPECT_EQ(token()->text(), QStringLiteral("abc"));
    server.release();
    ASSERT_TRUE(waitUntil([&] { return !token()->isReadOnly(); }));
}

TEST_F(VerifyEmailFixture, AFailureStartedByAClickLeavesTheFocusOnTheButton) {
    // The delay keeps the verification running for a while, giving the focus a chance to wander
    // off the button before the failure.
    server.on("POST", verification, CannedResponse::json(400, "").after(std::chrono::milliseconds(50)));
    typeInto(token(), QStringLiteral("abc"));
    auto* verify = page->findChild<QPushButton*>(VerifyEmailForm::verifyButtonKey);
    QTest::mouseClick(verify, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->bloc()->state().status == SubmissionStatus::failure; }));
    // Work queued by the change of status may still move the focus, so it runs before the check.
    drain();
    EXPECT_TRUE(verify->hasFocus());
}

TEST_F(VerifyEmailFixture, TabRunsFromTheTokenThroughTheButtons) {
    // Tab skips disabled widgets, and the verify button is enabled only with a token in the field.
    typeInto(token(), QStringLiteral("abc"));
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Noted before Tab is pressed, so four rounds give the starting field and the three stops
        // after it.
        order << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({VerifyEmailForm::tokenInputKey, VerifyEmailForm::verifyButtonKey,
                                  VerifyEmailForm::signInButtonKey, VerifyEmailForm::signUpButtonKey}));
}
