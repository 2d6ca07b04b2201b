/*
 * Declares a settings card that owns the bloc of the session list and keeps what the password
 * dialog needs each time it is opened.
 */
#pragma once

#include "platform/bloc.h"
#include "screens/account_settings/bloc/auth_session_list_bloc.h"

#include "screens/account_settings/view/settings_card.h"

class QPushButton;

namespace corvane {

class AuthSessionList;

// The password row and the account's signed-in sessions.
class SecuritySettingsCard : public SettingsCard {
    Q_OBJECT
public:
    static inline const QString editPasswordButtonKey = QStringLiteral("securityCard_editPassword_button");
    static inline const QString refreshButtonKey = QStringLiteral("securityCard_refreshSessions_button");
    static inline const QString signOutOthersButtonKey = QStringLiteral("securityCard_signOutOthers_button");
    // Eighteen bullet characters stand for the password. The count is fixed, so it tells nothing
    // about the real length.
    static inline const QString passwordValue = QString(18, QChar(0x2022));

    SecuritySettingsCard(AuthenticationRepository& authenticationRepository,
                         std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent = nullptr);

    const std::shared_ptr<AuthSessionListBloc>& bloc() const { return _bloc.shared(); }
    void showEditPasswordDialog();
    void onRefreshButtonPressed();

private:
    QWidget* sessionsHeader();
    QCoro::Task<> onSignOutOthersPressed();
    void enableSignOutOthers(const AuthSessionListState& state);

    // Borrowed: the repository must outlive the card, which passes it on whenever the password
    // dialog is opened.
    AuthenticationRepository& _authenticationRepository;
    // Must stay declared before _bloc, which is constructed from it; members are initialised in
    // the order of their declaration.
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    OwnedBloc<AuthSessionListBloc> _bloc;
    // Null until sessionsHeader has run in the constructor; afterwards the button belongs to its
    // Qt parent.
    QPushButton* _signOutOthers = nullptr;
};

} // namespace corvane
