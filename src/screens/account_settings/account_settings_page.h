#pragma once

#include "screens/common/app_context.h"
#include "screens/common/signed_in_page.h"

class QBoxLayout;

namespace corvane {

class ProfileSettingsCard;
class SecuritySettingsCard;

// The signed-in user's profile and security settings: one card above the other, or side by side in
// a wide window. The session list takes the room left, and only one vertical scroll bar shows at a
// time: the page's while the page is taller than the window, else the list's.
class AccountSettingsPage : public SignedInPage {
    Q_OBJECT
public:
    static constexpr int columnWidth = 640;

    explicit AccountSettingsPage(const AppContext& context, QWidget* parent = nullptr);

    ProfileSettingsCard& profileCard() const { return *_profileCard; }
    SecuritySettingsCard& securityCard() const { return *_securityCard; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void oneScrollBar();

    ProfileSettingsCard* _profileCard;
    SecuritySettingsCard* _securityCard;
    QWidget* _cards;
    QBoxLayout* _layout;
};

} // namespace corvane
