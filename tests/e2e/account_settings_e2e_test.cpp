#include "end_to_end_fixture.h"

#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/models/auth_session_list_model.h"
#include "screens/common/confirm_dialog.h"

#include <QListView>

using namespace corvane;
using namespace corvane::test;

namespace {

// From the dashboard to the account settings with the keyboard alone.
void openSettingsByKeyboard(App& app) {
    ASSERT_TRUE(EndToEnd::reaches(app, DashboardPageRoute::location));
    // Signed in to the end (the dashboard shows the user's id), and the router's debounced
    // refresh is past, so the page the keys go to stays.
    ASSERT_TRUE(eventually([&] {
        const auto* label = AppHarness::find<QLabel>(app, DashboardPage::userIdKey);
        return label && !label->text().endsWith(QStringLiteral("null"));
    }));
    pump(std::chrono::milliseconds(400));
    for (int tabs = 0; tabs < 5 && QApplication::focusWidget() &&
                       QApplication::focusWidget()->objectName() != SignedInPage::settingsButtonKey;
         ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), SignedInPage::settingsButtonKey);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(EndToEnd::reaches(app, AccountSettingsPageRoute::location));
}

QString firstNameShown(App& app) {
    auto* field = AppHarness::find<QLineEdit>(app, NameSettings::firstNameInputKey);
    return field ? field->text() : QString();
}

} // namespace

TEST_F(EndToEnd, FirstNameChangedInTheSettingsStaysAfterARestart) {
    auto first = startApp();
    signIn(*first, vetEmail, vetPassword);
    openSettingsByKeyboard(*first);
    const QString sid = QString::fromStdString(decodeClaims(*stored(AuthenticationRepository::refreshTokenKey)).at("sid"));
    auto* list = AppHarness::find<QListView>(*first, AuthSessionList::listKey);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(eventually([&] { return list->model()->rowCount() == 1; }));
    auto* sessions = qobject_cast<AuthSessionListModel*>(list->model());
    EXPECT_EQ(sessions->rowOf(sid), 0);
    EXPECT_TRUE(sessions->index(0).data(AuthSessionListModel::TitleRole).toString().endsWith(QStringLiteral(" (Current Session)")));

    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == NameSettings::editButtonKey; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget()->objectName() == NameSettings::displayNameInputKey; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* firstName = QApplication::focusWidget();
    ASSERT_EQ(firstName->objectName(), NameSettings::firstNameInputKey);
    QTest::keyClick(firstName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(firstName, QStringLiteral("Veronika"));
    drain();
    QTest::keyClick(firstName, Qt::Key_Return);
    ConfirmDialog* question = nullptr;
    ASSERT_TRUE(eventually([&] { return (question = first->window().findChild<ConfirmDialog*>()) != nullptr; }));
    QTest::keyClick(question->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return AppHarness::find<QToolButton>(*first, NameSettings::editButtonKey)->isVisible(); }));
    EXPECT_EQ(firstNameShown(*first), QStringLiteral("Veronika"));
    EXPECT_TRUE(eventually([&] {
        const auto* signedIn = std::get_if<authentication_state::Authenticated>(&first->authenticationBloc()->state());
        return signedIn && signedIn->user.firstName == QStringLiteral("Veronika");
    })) << "the signed-in user follows the saved names";
    first.reset();

    auto second = startApp();
    openSettingsByKeyboard(*second);
    EXPECT_EQ(firstNameShown(*second), QStringLiteral("Veronika"));
}
