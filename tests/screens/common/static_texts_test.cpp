// Every title, label, button and dialog text of registration, verification and account settings,
// read off the built screens by object name ("" for an unnamed label).
#include "support/page_fixture.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/text_field.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "screens/common/confirm_dialog.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/verify_email/verify_email_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace corvane;
using namespace corvane::test;

namespace {

// Writes the texts as table rows, such as {"title", "Sign Up"}, so that a failed comparison prints
// what the screen shows in the same form as the expected lists.
std::string shown(const ShownTexts& texts) {
    QStringList lines;
    for (const auto& [name, text] : texts)
        lines << QStringLiteral("{\"%1\", \"%2\"}").arg(name, text);
    return lines.join(QStringLiteral(",\n")).toStdString();
}

class StaticTexts : public PageFixture {
public:
    // Searches over the router's current view, so callers need to name only the dialog type. They
    // check the result for null before using it.
    template <typename Dialog>
    Dialog* waitForDialog() {
        return dialogOver<Dialog>(router->view());
    }
};

} // namespace

TEST_F(StaticTexts, RegistrationForm) {
    const QWidget* view = open(QStringLiteral("/sign-up"), [](AppContext context) -> QWidget* { return new SignUpPage(context); });
    // The whole list is compared, so an extra text fails as surely as a missing one, for instance
    // an error shown before anything was typed. "Show password" stands here twice, once for each
    // password field.
    const ShownTexts expected{
        {"title", "Sign Up"},
        {"", "Email"},
        {"", "Display Name"},
        {"", "First Name"},
        {"", "Last Name"},
        {"", "Password"},
        {"", "Confirm Password"},
        {"", "Show password"},
        {"", "Show password"},
        {SignUpForm::signUpButtonKey, "Sign Up"},
        {SignUpForm::loginButtonKey, "Login"},
    };
    // Only the expected rows are sorted here, which relies on shownTexts returning its entries in
    // that same order. Rows above can therefore be listed as they appear on the screen.
    EXPECT_EQ(shownTexts(view), sorted(expected)) << shown(shownTexts(view));
}

// The display name may be 50 characters long and no more, on the registration form and on the name
// card alike.
TEST_F(StaticTexts, DisplayNameLengthBoundary) {
    signIn();
    struct Screen {
        const char* name;
        std::function<QWidget*(AppContext)> make;
        // fieldKey leads to two widgets: the input itself and, through errorKeyOf, the label that
        // holds its error.
        QString location;
        QString fieldKey;
        const char* tooLong;
    };
    const Screen screens[] = {
        {"registration", [](AppContext context) -> QWidget* { return new SignUpPage(context); }, QStringLiteral("/sign-up"),
         SignUpForm::displayNameInputKey, "Display Name is too long"},
        {"name card", [](AppContext context) -> QWidget* { return new AccountSettingsPage(context); },
         QStringLiteral("/account-settings"), NameSettings::displayNameInputKey, "Display Name is too long"},
    };
    // Answering false reports no clash with an existing user, which leaves the length as the one
    // rule under test.
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "false"));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    for (const Screen& screen : screens) {
        QWidget* view = open(screen.location, screen.make);
        // On the account page the name card has to be switched to editing first. The registration
        // form has no such button, so findChild gives null and the step is skipped.
        if (auto* edit = view->findChild<QToolButton*>(NameSettings::editButtonKey)) {
            QTest::mouseClick(edit, Qt::LeftButton);
            drain();
        }
        auto* field = view->findChild<QLineEdit*>(screen.fieldKey);
        const auto* error = view->findChild<QLabel*>(TextField::errorKeyOf(screen.fieldKey));
        // Typing replaces the selection. A name already in the field would otherwise add to the 50
        // characters and break the limit too early.
        field->selectAll();
        typeInto(field, QString(50, QLatin1Char('d')));
        // The absence of an error cannot be waited for, so the event loop gets a fixed time in
        // which a wrong one could appear.
        pump(std::chrono::milliseconds(50));
        EXPECT_FALSE(error->isVisibleTo(view)) << screen.name << ": " << error->text().toStdString();
        // Added to the text already there, this makes 51 characters, the first length that is
        // refused.
        typeInto(field, QStringLiteral("d"));
        pump(std::chrono::milliseconds(50));
        EXPECT_TRUE(error->isVisibleTo(view)) << screen.name;
        EXPECT_EQ(error->text(), QString::fromUtf8(screen.tooLong)) << screen.name;
    }
}

TEST_F(StaticTexts, RegistrationSuccess) {
    QWidget* view = open(QStringLiteral("/sign-up"), [](AppContext context) -> QWidget* { return new SignUpPage(context); });
    // Both replies are in place before the first key is typed, so no request made by the form can
    // come before its answer.
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "false"));
    server.on("POST", "/registration/sign-up", CannedResponse::json(201, ""));
    // The values satisfy the input rules, or the button would stay disabled: "Abcdefg1" has
    // exactly 8 characters with an uppercase letter, a lowercase letter and a digit, and the
    // confirmation repeats it.
    const std::pair<QString, QString> fields[] = {
        {SignUpForm::emailInputKey, "new@x.org"}, {SignUpForm::displayNameInputKey, "newbie"},
        {SignUpForm::firstNameInputKey, "Ann"},    {SignUpForm::lastNameInputKey, "Lee"},
        {SignUpForm::passwordInputKey, "Abcdefg1"}, {SignUpForm::passwordConfirmInputKey, "Abcdefg1"},
    };
    for (const auto& [key, text] : fields)
        typeInto(view->findChild<QLineEdit*>(key), text);
    auto* signUp = view->findChild<QPushButton*>(SignUpForm::signUpButtonKey);
    // The button becomes enabled only once the form has accepted the input, and a click on a
    // disabled button does nothing.
    ASSERT_TRUE(waitUntil([&] { return signUp->isEnabled(); }));
    QTest::mouseClick(signUp, Qt::LeftButton);
    // The button is looked up again on each poll and must be visible as well, so the wait holds
    // whether the success view is created late or merely shown late.
    ASSERT_TRUE(waitUntil([&] {
        const auto* goToLogin = view->findChild<QWidget*>(QStringLiteral("signUpSuccess_goToLogin_raisedButton"));
        return goToLogin && goToLogin->isVisibleTo(view);
    }));
    // Comparing the full list also shows that the form's labels and buttons are gone and only the
    // title has stayed.
    const ShownTexts expected{
        {"title", "Sign Up"},
        {"", "Sign up success!"},
        {"", "Please check your email for confirmation."},
        {"signUpSuccess_goToLogin_raisedButton", "Go to Login"},
    };
    EXPECT_EQ(shownTexts(view), sorted(expected)) << shown(shownTexts(view));
}

TEST_F(StaticTexts, Verification) {
    QWidget* view = open(QStringLiteral("/verify-email"), [](AppContext context) -> QWidget* { return new VerifyEmailPage(context); });
    const ShownTexts expected{
        {"title", "Verify Email"},
        {"", "Token"},
        {"verifyEmailForm_verifyElevatedButton", "Verify"},
        {"verifyEmailForm_signIn_textButton", "Sign In"},
        {"verifyEmailForm_signUp_textButton", "Sign Up"},
    };
    EXPECT_EQ(shownTexts(view), sorted(expected)) << shown(shownTexts(view));
    auto* token = view->findChild<QLineEdit*>("verifyEmailForm_tokenInput_textField");
    // One letter typed and deleted leaves the field empty but dirty. An untouched empty field
    // shows no error, as the list above confirms.
    typeInto(token, QStringLiteral("t"));
    QTest::keyClick(token, Qt::Key_Backspace);
    drain();
    EXPECT_EQ(view->findChild<QLabel*>(TextField::errorKeyOf(token->objectName()))->text(),
              QStringLiteral("Verification Token cannot be empty"));
}

TEST_F(StaticTexts, AccountSettingsAndItsDialogs) {
    signIn();
    // The first session turns out to be this device's own and the second another device's. The two
    // delete questions further down depend on that order.
    server.on("GET", "/auth/sessions",
              CannedResponse::json(200, R"([{"id":"s1","clientType":"corvane","browser":"Firefox","operatingSystem":"Linux"},
                                            {"id":"s2","clientType":"corvane","browser":"Firefox","operatingSystem":"Linux"}])"));
    QWidget* view = open(QStringLiteral("/account-settings"), [](AppContext context) -> QWidget* { return new AccountSettingsPage(context); });
    auto* list = view->findChild<QListView*>(AuthSessionList::listKey);
    // The sessions arrive through the event loop. Without this wait the page could be read while
    // still loading, and the rows selected later might not exist yet.
    ASSERT_TRUE(waitUntil([&] { return list->isVisibleTo(view) && list->model()->rowCount() == 2; }));
    // The masked password is a label of 18 bullets (U+2022). The two sessions have no rows here,
    // since a list view paints its items instead of holding a label for each.
    const ShownTexts page{
        {"title", "Quillet - Account Settings"},
        {"openDrawerButton", "Open navigation menu"},
        {"settingsButton", "Account settings (Ctrl+,)"},
        {"logoutButton", "Sign out (Ctrl+Shift+L)"},
        {"signedInUser", "Doc"},
        {"", "Profile"},
        {"", "Email"},
        {"", "Name Settings"},
        {"nameSettings_edit_button", "Edit name settings"},
        {"", "Display Name"},
        {"", "First Name"},
        {"", "Last Name"},
        {"", "Security"},
        {"", "Password"},
        {"", QString(18, QChar(0x2022))},
        {"securityCard_editPassword_button", "Edit Password"},
        {"", "Authenticated Sessions"},
        {"securityCard_signOutOthers_button", "Sign out all other sessions"},
        {"securityCard_refreshSessions_button", "Refresh sessions (F5)"},
    };
    EXPECT_EQ(shownTexts(view), sorted(page)) << shown(shownTexts(view));

    QTest::mouseClick(view->findChild<QToolButton*>(Scaffold::openDrawerButtonKey), Qt::LeftButton);
    const ShownTexts drawer{{"drawerHeader", "Quillet"}, {"drawerDashboard", "Dashboard"}, {"drawerNotYetImplemented", "Not Yet implemented"}};
    const ShownTexts withDrawer = shownTexts(view);
    // The page's own texts are still listed while the drawer is open, so its entries are looked
    // for one by one instead of comparing whole lists.
    for (const auto& entry : drawer)
        EXPECT_TRUE(withDrawer.contains(entry)) << entry.second.toStdString() << "\n" << shown(withDrawer);
    QTest::keyClick(view, Qt::Key_Escape);

    // open performs the user's gesture that raises the question, and texts is everything the
    // question must then show.
    struct Dialog {
        const char* name;
        std::function<void()> open;
        ShownTexts texts;
    };
    // The entries run in this order on one and the same page, so what one leaves behind is there
    // for the next. After the first, for example, the last name still has its extra letter.
    const Dialog dialogs[] = {
        {"save names",
         [&] {
             // The card must be in editing mode before its field can be typed into, and the added
             // letter gives Save a change to ask about.
             QTest::mouseClick(view->findChild<QToolButton*>(NameSettings::editButtonKey), Qt::LeftButton);
             drain();
             typeInto(view->findChild<QLineEdit*>(NameSettings::lastNameInputKey), QStringLiteral("x"));
             QTest::mouseClick(view->findChild<QPushButton*>(NameSettings::saveButtonKey), Qt::LeftButton);
         },
         {{"windowTitle", "Save Name Settings"},
          {"", "Save Name Settings"},
          {"", "Are you sure you want to save the name settings?"},
          {ConfirmDialog::confirmButtonKey, "Save"},
          {ConfirmDialog::cancelButtonKey, "Cancel"}}},
        {"delete the current session",
         [&] {
             // The Delete key acts on the current row, so the list needs both the focus and a
             // current index before the key is sent. Row 0 is this device's session, hence the
             // warning about being logged out here.
             list->setFocus();
             list->setCurrentIndex(list->model()->index(0, 0));
             QTest::keyClick(list, Qt::Key_Delete);
         },
         {{"windowTitle", "Delete Session"},
          {"", "Delete Session"},
          {"", "Are you sure you want to delete this session? You will be logged out on this device."},
          {ConfirmDialog::confirmButtonKey, "OK"},
          {ConfirmDialog::cancelButtonKey, "Cancel"}}},
        {"delete another session",
         [&] {
             list->setFocus();
             // Row 1 belongs to another device, so the same key brings up the other wording.
             list->setCurrentIndex(list->model()->index(1, 0));
             QTest::keyClick(list, Qt::Key_Delete);
         },
         {{"windowTitle", "Delete Session"},
          {"", "Delete Session"},
          {"", "Are you sure you want to delete this session? You will be logged out on the device that is using this session."},
          {ConfirmDialog::confirmButtonKey, "OK"},
          {ConfirmDialog::cancelButtonKey, "Cancel"}}},
        {"sign out the others",
         [&] { QTest::mouseClick(view->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey), Qt::LeftButton); },
         {{"windowTitle", "Sign Out Other Sessions"},
          {"", "Sign Out Other Sessions"},
          {"", "Are you sure you want to sign out every other session? Only this device stays signed in."},
          {ConfirmDialog::confirmButtonKey, "OK"},
          {ConfirmDialog::cancelButtonKey, "Cancel"}}},
    };
    for (const Dialog& dialog : dialogs) {
        dialog.open();
        ConfirmDialog* question = waitForDialog<ConfirmDialog>();
        ASSERT_NE(question, nullptr) << dialog.name;
        // Each title is expected twice, once as the window title and once as an unnamed heading
        // inside the dialog.
        EXPECT_EQ(shownTexts(question), sorted(dialog.texts)) << dialog.name << "\n" << shown(shownTexts(question));
        // Escape leaves the question without confirming it, so nothing is saved, deleted or signed
        // out, and both sessions remain for the entries that follow.
        QTest::keyClick(question, Qt::Key_Escape);
        // The dialog disappears through the event loop. If the next entry started sooner, its
        // search could find this dialog and compare the wrong texts.
        ASSERT_TRUE(waitUntil([&] { return !router->view()->findChild<ConfirmDialog*>(); })) << dialog.name;
    }

    QTest::mouseClick(view->findChild<QWidget*>(SecuritySettingsCard::editPasswordButtonKey), Qt::LeftButton);
    // This dialog has a type of its own and is not a ConfirmDialog, so it is handled outside the
    // loop.
    auto* passwordDialog = waitForDialog<ChangePasswordDialog>();
    ASSERT_NE(passwordDialog, nullptr);
    // "Show password" appears three times, once for each field, and no error text is expected in a
    // dialog that has just opened.
    const ShownTexts password{
        {"windowTitle", "Change Password"},
        {"", "Change Password"},
        {"", "Current Password"},
        {"", "New Password"},
        {"", "Confirm Password"},
        {"", "Show password"},
        {"", "Show password"},
        {"", "Show password"},
        {ChangePasswordDialog::cancelButtonKey, "Cancel"},
        {ChangePasswordDialog::saveButtonKey, "Save"},
    };
    EXPECT_EQ(shownTexts(passwordDialog), sorted(password)) << shown(shownTexts(passwordDialog));
    QTest::keyClick(passwordDialog, Qt::Key_Escape);
}
