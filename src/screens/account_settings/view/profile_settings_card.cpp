/*
 * Stacks a read-only email field, a divider and the given name settings in one card. The email
 * follows the sign-in state: the constructor shows it once, and each later state change shows it
 * again.
 */
#include "screens/account_settings/view/profile_settings_card.h"

#include "platform/widgets/text_field.h"

#include <QVBoxLayout>

namespace corvane {

ProfileSettingsCard::ProfileSettingsCard(std::shared_ptr<AuthenticationBloc> authenticationBloc, NameSettings* nameSettings,
                                         QWidget* parent)
    : SettingsCard(tr("Profile"), QStringLiteral("profileSettingsCard"), parent),
      _authenticationBloc(std::move(authenticationBloc)), _email(new TextField(tr("Email"), emailInputKey, this)),
      _nameSettings(nameSettings) {
    _email->setReadOnly(true);
    column()->addWidget(_email);
    column()->addWidget(divider(this));
    // The layout makes the widget a child of the card, so the card deletes it from here on.
    column()->addWidget(_nameSettings);
    connect(_authenticationBloc.get(), &BlocBase::stateChanged, this, &ProfileSettingsCard::showEmail);
    showEmail();
}

void ProfileSettingsCard::showEmail() {
    // Only Authenticated counts. The two states that wait for the redirect after sign-in also hold
    // a user, but they leave the field empty like a signed-out state.
    const auto* authenticated = std::get_if<authentication_state::Authenticated>(&_authenticationBloc->state());
    const QString email = authenticated ? authenticated->user.email : QString();
    if (_email->edit()->text() != email)
        _email->edit()->setText(email);
}

} // namespace corvane
