#include "end_to_end_fixture.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/sign_up/view/sign_up_success.h"
#include "screens/verify_email/view/verify_email_form.h"
#include "platform/widgets/text_field.h"

using namespace corvane;
using namespace corvane::test;

namespace {

const QString newEmail = QStringLiteral("new.vet@corvane.test");
const QString newPassword = QStringLiteral("NewVetPassword1");

void fillIn(App& app, const QString& key, const QString& text) {
    typeInto(AppHarness::find<QLineEdit>(app, key), text);
}

bool signUpEnabled(App& app) {
    auto* button = AppHarness::find<QPushButton>(app, SignUpForm::signUpButtonKey);
    return button && button->isEnabled();
}

void registerThroughThePage(App& app, const QString& email, const QString& displayName) {
    QTest::mouseClick(AppHarness::find<QPushButton>(app, LoginForm::signUpButtonKey), Qt::LeftButton);
    ASSERT_TRUE(EndToEnd::reaches(app, SignUpPageRoute::location));
    fillIn(app, SignUpForm::emailInputKey, email);
    fillIn(app, SignUpForm::displayNameInputKey, displayName);
    fillIn(app, SignUpForm::firstNameInputKey, QStringLiteral("Nell"));
    fillIn(app, SignUpForm::lastNameInputKey, QStringLiteral("Vet"));
    fillIn(app, SignUpForm::passwordInputKey, newPassword);
    fillIn(app, SignUpForm::passwordConfirmInputKey, newPassword);
}

} // namespace

// A new vet registers, confirms the address and signs in, all inside the application.
TEST_F(EndToEnd, NewVetRegistersVerifiesAndSignsIn) {
    auto app = startApp();
    ASSERT_TRUE(reaches(*app, LoginPageRoute::location));
    registerThroughThePage(*app, newEmail, QStringLiteral("nellvet"));
    ASSERT_TRUE(eventually([&] { return signUpEnabled(*app); }));
    QTest::keyClick(AppHarness::find<QLineEdit>(*app, SignUpForm::passwordConfirmInputKey), Qt::Key_Return);
    auto* goToLogin = AppHarness::find<QPushButton>(*app, SignUpSuccessScreen::goToLoginButtonKey);
    ASSERT_TRUE(eventually([&] { return goToLogin->isVisible(); }));
    QTest::mouseClick(goToLogin, Qt::LeftButton);
    ASSERT_TRUE(reaches(*app, LoginPageRoute::location));

    QTest::mouseClick(AppHarness::find<QPushButton>(*app, LoginForm::verifyEmailButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(*app, VerifyEmailPageRoute::location));
    const QString token = QString::fromStdString(verificationTokenFor(newEmail));
    ASSERT_FALSE(token.isEmpty());
    fillIn(*app, VerifyEmailForm::tokenInputKey, token);
    QTest::keyClick(AppHarness::find<QLineEdit>(*app, VerifyEmailForm::tokenInputKey), Qt::Key_Return);
    ASSERT_TRUE(reaches(*app, LoginPageRoute::location));

    signIn(*app, newEmail, newPassword);
    ASSERT_TRUE(reaches(*app, DashboardPageRoute::location));
    const QString subject = QString::fromStdString(decodeClaims(*stored(AuthenticationRepository::accessTokenKey)).at("sub"));
    EXPECT_TRUE(eventually([&] { return userIdShown(*app) == QStringLiteral("UserID: ") + subject; }));
}

// The address is taken by someone else between the availability check and the press of the button:
// the service refuses, and the page says so and marks the field.
TEST_F(EndToEnd, RegisteringAnEmailTakenMeanwhileIsRefused) {
    auto app = startApp();
    ASSERT_TRUE(reaches(*app, LoginPageRoute::location));
    const QString email = QStringLiteral("twice@corvane.test");
    registerThroughThePage(*app, email, QStringLiteral("twiceone"));
    ASSERT_TRUE(eventually([&] { return signUpEnabled(*app); }));
    ASSERT_EQ(post("/registration/sign-up", {{"clientId", "corvane"}, {"email", email.toStdString()}, {"username", "other"},
                                             {"firstName", "O"}, {"lastName", "T"}, {"password", "OtherPassword1"}}),
              201);

    QTest::mouseClick(AppHarness::find<QPushButton>(*app, SignUpForm::signUpButtonKey), Qt::LeftButton);
    auto* page = qobject_cast<Page*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    QLabel* snackBar = page->scaffold().snackBar();
    EXPECT_TRUE(eventually([&] { return snackBar->isVisible() && snackBar->text() == QStringLiteral("Email already exists"); }));
    const auto* emailError = page->findChild<QLabel*>(TextField::errorKeyOf(SignUpForm::emailInputKey));
    EXPECT_EQ(emailError->text(), QStringLiteral("Email is already in use"));
    EXPECT_FALSE(signUpEnabled(*app));
}
