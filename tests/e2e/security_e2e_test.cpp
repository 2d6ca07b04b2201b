#include "end_to_end_fixture.h"
#include "platform/log_capture.h"

#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/models/auth_session_list_model.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "screens/common/confirm_dialog.h"

#include <QListView>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// The security card of a signed-in application, against the development backend.
class SecurityEndToEnd : public EndToEnd {
public:
    void SetUp() override {
        EndToEnd::SetUp();
        app = startApp();
        signIn(*app, vetEmail, vetPassword);
        ASSERT_TRUE(reaches(*app, QStringLiteral("/")));
        currentSessionId = QString::fromStdString(decodeClaims(*stored(AuthenticationRepository::refreshTokenKey)).at("sid"));
    }
    void TearDown() override {
        delete card;
        app.reset();
    }
    void showCard() {
        card = new SecuritySettingsCard(app->authenticationRepository(), app->authenticationBloc());
        card->resize(700, 500);
        card->show();
        QApplication::setActiveWindow(card);
    }
    QListView* list() const { return card->findChild<QListView*>(AuthSessionList::listKey); }
    const AuthSessionListModel& model() const { return *qobject_cast<AuthSessionListModel*>(list()->model()); }
    bool lists(int sessions) const {
        return eventually([&] {
            const auto* loaded = std::get_if<auth_session_list_state::Loaded>(&card->bloc()->state());
            return loaded && loaded->authSessions.size() == sessions;
        });
    }
    void confirm() {
        ASSERT_TRUE(eventually([&] { return card->window()->findChild<ConfirmDialog*>() != nullptr; }));
        auto* dialog = card->window()->findChild<ConfirmDialog*>();
        QTest::mouseClick(dialog->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
    }

    std::unique_ptr<App> app;
    QString currentSessionId;
    QPointer<SecuritySettingsCard> card;
};

} // namespace

TEST_F(SecurityEndToEnd, ListsBothSessionsAndDeletesTheOther) {
    const QString elsewhere = signInElsewhere(vetEmail, vetPassword);
    ASSERT_FALSE(elsewhere.isEmpty());
    showCard();
    ASSERT_TRUE(lists(2));
    const auto current = model().rowOf(currentSessionId);
    ASSERT_TRUE(current.has_value());
    EXPECT_TRUE(model().index(*current).data(AuthSessionListModel::TitleRole).toString().endsWith(QStringLiteral(" (Current Session)")));
    const int other = 1 - *current;
    EXPECT_FALSE(model().index(other).data(AuthSessionListModel::TitleRole).toString().contains(QStringLiteral("Current")));
    EXPECT_TRUE(model().index(other).data(AuthSessionListModel::TitleRole).toString().startsWith(QStringLiteral("Quillet")));

    list()->setFocus();
    list()->setCurrentIndex(model().index(other));
    QTest::keyClick(list(), Qt::Key_Delete);
    confirm();
    ASSERT_TRUE(lists(1));
    EXPECT_TRUE(model().rowOf(currentSessionId).has_value());
    EXPECT_EQ(refreshStatus(elsewhere), 401) << "the other device is signed out";
}

TEST_F(SecurityEndToEnd, SigningOutTheOthersLeavesOnlyThisSession) {
    const QString first = signInElsewhere(vetEmail, vetPassword);
    const QString second = signInElsewhere(vetEmail, vetPassword);
    showCard();
    ASSERT_TRUE(lists(3));
    QTest::mouseClick(card->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey), Qt::LeftButton);
    confirm();
    ASSERT_TRUE(lists(1));
    EXPECT_TRUE(model().rowOf(currentSessionId).has_value());
    EXPECT_EQ(refreshStatus(first), 401);
    EXPECT_EQ(refreshStatus(second), 401);
    EXPECT_FALSE(card->findChild<QPushButton*>(SecuritySettingsCard::signOutOthersButtonKey)->isEnabled());
}

TEST_F(SecurityEndToEnd, ChangedPasswordSignsOutAndOnlyTheNewOneSignsIn) {
    const QString newPassword = QStringLiteral("FreshPassword9");
    const ScopedLogCapture capture;
    showCard();
    ASSERT_TRUE(lists(1));
    QTest::mouseClick(card->findChild<QToolButton*>(SecuritySettingsCard::editPasswordButtonKey), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return card->findChild<ChangePasswordDialog*>() != nullptr; }));
    auto* dialog = card->findChild<ChangePasswordDialog*>();
    QTest::keyClicks(dialog->findChild<QLineEdit*>(ChangePasswordDialog::currentPasswordInputKey), vetPassword);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(ChangePasswordDialog::newPasswordInputKey), newPassword);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(ChangePasswordDialog::confirmPasswordInputKey), newPassword);
    drain();
    QTest::keyClick(dialog->findChild<QLineEdit*>(ChangePasswordDialog::confirmPasswordInputKey), Qt::Key_Return);

    ASSERT_TRUE(reaches(*app, LoginPageRoute::location));
    EXPECT_TRUE(eventually([&] { return !stored(AuthenticationRepository::refreshTokenKey); }));
    EXPECT_TRUE(signInElsewhere(vetEmail, vetPassword).isEmpty()) << "the old password is refused";
    delete card;
    signIn(*app, vetEmail, newPassword);
    EXPECT_TRUE(reaches(*app, QStringLiteral("/")));
    for (const LogRecord& record : capture->records())
        for (const QString& secret : {vetPassword, newPassword})
            EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
}
