#pragma once

#include "screens/common/app_context.h"
#include "screens/common/signed_in_page.h"

namespace corvane {

class ProfileSettingsCard;
class SecuritySettingsCard;

// The signed-in user's profile and security settings, one card above the other.
class AccountSettingsPage : public SignedInPage {
    Q_OBJECT
public:
    static constexpr int columnWidth = 640;

    explicit AccountSettingsPage(const AppContext& context, QWidget* parent = nullptr);

    ProfileSettingsCard& profileCard() const { return *_profileCard; }
    SecuritySettingsCard& securityCard() const { return *_securityCard; }

private:
    ProfileSettingsCard* _profileCard;
    SecuritySettingsCard* _securityCard;
};

} // namespace corvane
