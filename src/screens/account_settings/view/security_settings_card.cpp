/*
 * Assembles the security card: a password row that opens the change dialog and, below a divider,
 * the signed-in sessions with buttons to refresh them or sign the others out. The card owns one
 * session bloc and shares it with the list, so the header's buttons send their events to the bloc
 * the list shows. State changes come back to the card only to enable or disable the sign-out
 * button.
 */
#include "screens/account_settings/view/security_settings_card.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/shortcut.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/editable_list_tile.h"
#include "screens/common/confirm_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

// _bloc is made from the member _authenticationBloc, because the parameter of nearly the same name
// has already been moved from at that point.
SecuritySettingsCard::SecuritySettingsCard(AuthenticationRepository& authenticationRepository,
                                           std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent)
    : SettingsCard(tr("Security"), QStringLiteral("securitySettingsCard"), parent),
      _authenticationRepository(authenticationRepository), _authenticationBloc(std::move(authenticationBloc)),
      _bloc(_authenticationBloc, authenticationRepository) {
    QVBoxLayout* layout = column();
    layout->addWidget(new EditableListTile(tr("Password"), passwordValue, editPasswordButtonKey,
                                           [this] { showEditPasswordDialog(); }, this));
    layout->addWidget(divider(this));
    // Creates _signOutOthers, so it has to come before enableSignOutOthers is connected and called
    // below.
    layout->addWidget(sessionsHeader());
    layout->addWidget(new AuthSessionList(_bloc.shared(), this));

    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this] { enableSignOutOthers(_bloc.shared()->state()); });
    presentMessages(*_bloc.shared(), this);
    enableSignOutOthers(_bloc.shared()->state());
}

QWidget* SecuritySettingsCard::sessionsHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label(tr("Authenticated Sessions"), captionPixelSize, header), 1);
    _signOutOthers = new QPushButton(tr("Sign out all other sessions"), header);
    _signOutOthers->setObjectName(signOutOthersButtonKey);
    connect(_signOutOthers, &QPushButton::clicked, this, [this] { onSignOutOthersPressed(); });
    row->addWidget(_signOutOthers);
    QToolButton* refresh = iconButton(glyphs::refresh, tr("Refresh sessions"), refreshButtonKey, header);
    giveShortcut(refresh, QKeySequence(Qt::Key_F5));
    connect(refresh, &QToolButton::clicked, this, &SecuritySettingsCard::onRefreshButtonPressed);
    row->addWidget(refresh);
    return header;
}

void SecuritySettingsCard::showEditPasswordDialog() {
    // The dialog deletes itself when it closes, so the returned pointer is not kept.
    ChangePasswordDialog::open(_authenticationRepository, _authenticationBloc, this);
}

void SecuritySettingsCard::onRefreshButtonPressed() { _bloc.shared()->add(auth_session_list_event::FetchAuthSessions{}); }

void SecuritySettingsCard::enableSignOutOthers(const AuthSessionListState& state) {
    // Any state but Loaded gives null here, which disables the button: without a list there is no
    // telling whether other sessions exist.
    const auto* loaded = std::get_if<auth_session_list_state::Loaded>(&state);
    // A session without an id is passed over. If A is the current session, a list of A and one
    // without an id keeps the button disabled, while A and B enable it.
    const bool othersShown = loaded && std::any_of(loaded->authSessions.cbegin(), loaded->authSessions.cend(),
                                                   [&](const SessionInfoResponse& s) { return s.id && *s.id != loaded->currentSessionId; });
    _signOutOthers->setEnabled(othersShown);
}

QCoro::Task<> SecuritySettingsCard::onSignOutOthersPressed() {
    // The page may be gone by the time the user answers; this pointer is then null and nothing is
    // sent.
    const QPointer<SecuritySettingsCard> self = this;
    ConfirmDialog::Texts question{
        .title = tr("Sign Out Other Sessions"),
        .content = tr("Are you sure you want to sign out every other session? Only this device stays signed in."),
        .confirmLabel = tr("OK"),
        .destructive = true};
    auto asking = ConfirmDialog::ask(this, std::move(question));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The event names no sessions, so which ones are deleted is settled when the bloc handles it
    // and not by the list as it stood when the question was asked.
    if (self && confirmed == true)
        _bloc.shared()->add(auth_session_list_event::DeleteOtherAuthSessions{});
}

} // namespace corvane
