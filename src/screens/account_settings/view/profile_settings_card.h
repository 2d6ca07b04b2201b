#pragma once

#include "screens/account_settings/view/settings_card.h"
#include "screens/authentication/bloc/authentication_bloc.h"

namespace corvane {

class NameSettings;
class TextField;

// The signed-in user's email address above the names, which the card is given to show.
class ProfileSettingsCard : public SettingsCard {
    Q_OBJECT
public:
    static inline const QString emailInputKey = QStringLiteral("profileCard_email_textField");

    ProfileSettingsCard(std::shared_ptr<AuthenticationBloc> authenticationBloc, NameSettings* nameSettings,
                        QWidget* parent = nullptr);

    NameSettings& nameSettings() const { return *_nameSettings; }

private:
    void showEmail();

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    TextField* _email;
    NameSettings* _nameSettings;
};

} // namespace corvane
