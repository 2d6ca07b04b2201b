#include "screens/common/signed_in_page.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/icons.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/shortcut.h"
#include "platform/widgets/theme.h"
#include "screens/common/routes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

constexpr int maximumUserNameWidth = 320;

QPushButton* drawerEntry(const QString& title, const QString& objectName, QWidget* parent) {
    auto* entry = new QPushButton(title, parent);
    entry->setObjectName(objectName);
    entry->setFlat(true);
    entry->setStyleSheet(QStringLiteral("text-align: left; padding: 12px 16px;"));
    return entry;
}

} // namespace

SignedInPage::SignedInPage(const QString& title, const QString& objectName, const QString& drawerHeader,
                           DashboardEntry dashboardEntry, std::shared_ptr<AuthenticationBloc> authenticationBloc, Router& router, QWidget* parent)
    : FormPage(title, objectName, parent), _authenticationBloc(std::move(authenticationBloc)) {
    addSignedInUser();
    QToolButton* settings = scaffold().addAction(Icons::icon(glyphs::settings, Icons::Tone::onBrand),
                                                 tr("Account settings"), settingsButtonKey);
    giveShortcut(settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QToolButton::clicked, this, [&router] { router.go(AccountSettingsPageRoute::location); });
    QToolButton* logout = scaffold().addAction(Icons::icon(glyphs::signOut, Icons::Tone::onBrand),
                                               tr("Sign out"), logoutButtonKey);
    giveShortcut(logout, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(logout, &QToolButton::clicked, this, [this] { _authenticationBloc->add(LogoutRequested{}); });
    scaffold().setDrawer(buildDrawer(drawerHeader, dashboardEntry, router));
}

// Whose account is open, on a computer that several people share.
void SignedInPage::addSignedInUser() {
    auto* name = new ElidedLabel(this);
    name->setObjectName(signedInUserKey);
    name->setMaximumWidth(maximumUserNameWidth);
    name->setContentsMargins(8, 0, 8, 0);
    scaffold().addToTitleBar(name);
    const auto follow = [this, name] {
        const std::optional<User> user = signedInUserOf(_authenticationBloc->state());
        if (!user)
            return;
        const QString shown = user->displayName.value_or(QString()).isEmpty() ? user->email : *user->displayName;
        name->setFullText(shown);
        name->setAccessibleName(tr("Signed in as %1").arg(shown));
    };
    follow();
    connect(_authenticationBloc.get(), &BlocBase::stateChanged, name, follow);
}

QWidget* SignedInPage::buildDrawer(const QString& header, DashboardEntry dashboardEntry, Router& router) {
    auto* drawer = new QWidget;
    drawer->setObjectName(QStringLiteral("drawer"));
    drawer->setAttribute(Qt::WA_StyledBackground);
    Theme::follow(drawer, [drawer](const Colours& colours) {
        drawer->setStyleSheet(QStringLiteral("#drawer { background: %1; border-right: 1px solid %2; }")
                                  .arg(QApplication::palette().color(QPalette::Base).name(), colours.outline.name()));
    });
    auto* layout = new QVBoxLayout(drawer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* headerLabel = plainLabel(header, drawer);
    headerLabel->setObjectName(QStringLiteral("drawerHeader"));
    Theme::follow(headerLabel, [headerLabel](const Colours& colours) {
        headerLabel->setStyleSheet(QStringLiteral("background: %1; color: %2; font-size: 22px; padding: 48px 16px 16px 16px;")
                                       .arg(colours.brand.name(), colours.onBrand.name()));
    });
    layout->addWidget(headerLabel);
    QPushButton* dashboard = drawerEntry(tr("Dashboard"), drawerDashboardKey, drawer);
    connect(dashboard, &QPushButton::clicked, this, [this, dashboardEntry, &router] {
        if (dashboardEntry == DashboardEntry::closesDrawer)
            scaffold().closeDrawer();
        else
            router.go(DashboardPageRoute::location);
    });
    layout->addWidget(dashboard);
    layout->addWidget(drawerEntry(tr("Not Yet implemented"), drawerNotYetImplementedKey, drawer));
    layout->addStretch(1);
    return drawer;
}

} // namespace corvane
