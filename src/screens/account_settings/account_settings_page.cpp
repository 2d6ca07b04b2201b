#include "screens/account_settings/account_settings_page.h"

#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/profile_settings_card.h"
#include "screens/account_settings/view/security_settings_card.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace corvane {
namespace {

constexpr int cardSpacing = 16;
// Room kept beside the column(s) for the scroll bar and the window's edge.
constexpr int pageMargin = 24;

} // namespace

AccountSettingsPage::AccountSettingsPage(const AppContext& context, QWidget* parent)
    : SignedInPage(tr("Quillet - Account Settings"), QStringLiteral("accountSettingsPage"), QStringLiteral("Quillet"),
                   DashboardEntry::goesToDashboard, context.authenticationBloc, context.router, parent) {
    auto* cards = new QWidget;
    _cards = cards;
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, cards);
    _layout->setContentsMargins(0, 16, 0, 16);
    _layout->setSpacing(cardSpacing);
    _profileCard = new ProfileSettingsCard(context.authenticationBloc,
                                           new NameSettings(context.authenticationBloc, context.userRepository), cards);
    _securityCard = new SecuritySettingsCard(context.authenticationRepository, context.authenticationBloc, cards);
    _layout->addWidget(_profileCard, 0, Qt::AlignTop);
    _layout->addWidget(_securityCard, 1);
    cards->setFocusProxy(&_profileCard->nameSettings());
    setForm(cards, columnWidth, Placement::fill);
    auto* page = findChild<QScrollArea*>();
    connect(page->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AccountSettingsPage::oneScrollBar);
}

void AccountSettingsPage::resizeEvent(QResizeEvent* event) {
    SignedInPage::resizeEvent(event);
    const bool wide = width() >= 2 * columnWidth + cardSpacing + 2 * pageMargin;
    _layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the two columns are as wide; one above the other, the list takes the height left.
    _layout->setStretch(0, wide ? 1 : 0);
    _cards->setFixedWidth(wide ? 2 * columnWidth + cardSpacing : columnWidth);
}

// While the page scrolls, the list scrolls by wheel and keys alone.
void AccountSettingsPage::oneScrollBar() {
    const bool pageScrolls = findChild<QScrollArea*>()->verticalScrollBar()->maximum() > 0;
    if (auto* list = findChild<QAbstractScrollArea*>(AuthSessionList::listKey))
        list->setVerticalScrollBarPolicy(pageScrolls ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

} // namespace corvane
