/*
 * Checks the show/hide toggle and the Caps Lock hint on the password fields of the login page, the
 * sign-up page and the change-password dialog. Each table entry opens its screen and lists the
 * object names of its password fields, and one loop takes every listed field through the same
 * steps. The toggle and the hint are found by names derived from the field's own. The steps build
 * on one another, so their order matters: each leaves the echo mode or the hint in the state that
 * the next one starts from.
 */
#include "platform/widgets/text_field.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "support/page_fixture.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

namespace {

class PasswordFields : public PageFixture {
public:
    // Every password field of the page or dialog that the screen opens.
    struct Screen {
        const char* name;
        // Returns the widget that holds the fields, which for the password dialog is the dialog
        // and not the page beneath it.
        std::function<QWidget*(PasswordFields&)> open;
        QStringList keys;
    };

    static QToolButton* toggleOf(QLineEdit* field) {
        // The name to look for sits on the button's default action, not on the button. A button
        // without such an action is passed over before its name is read.
        for (auto* button : field->findChildren<QToolButton*>())
            if (button->defaultAction() && button->defaultAction()->objectName() == TextField::showPasswordKeyOf(field->objectName()))
                return button;
        return nullptr;
    }
    // The name that assistive technology reads out, which need not be text drawn on the widget.
    static QString spokenName(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); }
    // A key as the window system delivers it on Linux, with the xkb modifier state.
    static void keyWithLock(QLineEdit* field, QEvent::Type type, bool capsLock) {
        // Qt's keyboard modifiers have no value for Caps Lock, so its state can only travel in the
        // native modifiers, here as bit 0x2. That is why the event is built by hand.
        QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, 38, 0x61, capsLock ? 0x2 : 0x0, QStringLiteral("a"));
        // sendEvent delivers before it returns, so the callers can check the hint straight away.
        QApplication::sendEvent(field, &key);
    }
};

} // namespace

TEST_F(PasswordFields, EachHasAShowToggleOutOfTheTabOrderAndACapsLockHint) {
    const std::vector<Screen> screens{
        {"login", [](PasswordFields& f) { return f.open(QStringLiteral("/login"), [](AppContext c) -> QWidget* { return new LoginPage(c); }); },
         {LoginForm::passwordInputKey}},
        {"sign-up", [](PasswordFields& f) { return f.open(QStringLiteral("/sign-up"), [](AppContext c) -> QWidget* { return new SignUpPage(c); }); },
         {SignUpForm::passwordInputKey, SignUpForm::passwordConfirmInputKey}},
        {"password dialog",
         [](PasswordFields& f) -> QWidget* {
             // The sign-in and the canned session list come before the page opens, because the
             // page loads its sessions by itself.
             f.signIn();
             f.server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
             QWidget* view = f.open(QStringLiteral("/account-settings"), [](AppContext c) -> QWidget* { return new AccountSettingsPage(c); });
             QTest::mouseClick(view->findChild<QToolButton*>(SecuritySettingsCard::editPasswordButtonKey), Qt::LeftButton);
             return dialogOver<ChangePasswordDialog>(view);
         },
         {ChangePasswordDialog::currentPasswordInputKey, ChangePasswordDialog::newPasswordInputKey,
          ChangePasswordDialog::confirmPasswordInputKey}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        QWidget* view = screen.open(*this);
        ASSERT_NE(view, nullptr);
        for (const QString& key : screen.keys) {
            SCOPED_TRACE(key.toStdString());
            auto* field = view->findChild<QLineEdit*>(key);
            ASSERT_NE(field, nullptr);
            QToolButton* toggle = toggleOf(field);
            ASSERT_NE(toggle, nullptr);
            // NoFocus keeps the toggle out of the Tab order but leaves it clickable, as the next
            // steps show.
            EXPECT_EQ(toggle->focusPolicy(), Qt::NoFocus) << "in the Tab order";
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            // The name tells what a click will do, so it is the opposite of the current state:
            // "Show password" while the text is masked.
            EXPECT_EQ(spokenName(toggle), QStringLiteral("Show password"));
            QTest::mouseClick(toggle, Qt::LeftButton);
            EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
            EXPECT_EQ(spokenName(toggle), QStringLiteral("Hide password"));
            // Shown again, as a page or dialog opens: hidden again.
            view->window()->hide();
            // The field was left in plain text by the click above, so finding it masked after this
            // shows that the reset took place.
            view->window()->show();
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            EXPECT_EQ(spokenName(toggle), QStringLiteral("Show password"));

            // A widget gets the keyboard focus only in the active window, and the last check
            // depends on the field having had it.
            QApplication::setActiveWindow(view->window());
            field->setFocus();
            auto* hint = view->findChild<QLabel*>(TextField::capsLockKeyOf(key));
            ASSERT_NE(hint, nullptr);
            keyWithLock(field, QEvent::KeyPress, false);
            EXPECT_FALSE(hint->isVisible());
            // The lock state is taken from key releases as well as presses: this release alone
            // brings the hint up.
            keyWithLock(field, QEvent::KeyRelease, true);
            EXPECT_TRUE(hint->isVisible());
            EXPECT_EQ(hint->text(), QStringLiteral("Caps Lock is on"));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(hint)->role(), QAccessible::Notification);
            keyWithLock(field, QEvent::KeyPress, false);
            EXPECT_FALSE(hint->isVisible()) << "Caps Lock off again";
            // Raises the hint once more, so that its absence after Tab is not simply left over
            // from the step before.
            keyWithLock(field, QEvent::KeyPress, true);
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_FALSE(hint->isVisible()) << "the field has lost the focus";
        }
    }
}
