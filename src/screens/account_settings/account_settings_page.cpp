#include "screens/account_settings/account_settings_page.h"

#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/profile_settings_card.h"
#include "screens/account_settings/view/security_settings_card.h"

#include <QVBoxLayout>

namespace corvane {

AccountSettingsPage::AccountSettingsPage(const AppContext& context, QWidget* parent)
    : SignedInPage(tr("Quillet - Account Settings"), QStringLiteral("accountSettingsPage"), QStringLiteral("Quillet"),
                   DashboardEntry::goesToDashboard, context.authenticationBloc, context.router, parent) {
    auto* cards = new QWidget;
    auto* layout = new QVBoxLayout(cards);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(16);
    _profileCard = new ProfileSettingsCard(context.authenticationBloc,
                                           new NameSettings(context.authenticationBloc, context.userRepository), cards);
    _securityCard = new SecuritySettingsCard(context.authenticationRepository, context.authenticationBloc, cards,
                                             context.signOutNotices);
    layout->addWidget(_profileCard);
    layout->addWidget(_securityCard);
    cards->setFocusProxy(&_profileCard->nameSettings());
    setForm(cards, columnWidth, Placement::top);
}

} // namespace corvane
