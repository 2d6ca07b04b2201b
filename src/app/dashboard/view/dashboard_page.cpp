#include "app/dashboard/view/dashboard_page.h"

#include "platform/widgets/icons.h"
#include "platform/widgets/router.h"
#include "platform/widgets/scaffold.h"
#include "screens/common/routes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

std::optional<QString> selectedUserId(const AuthenticationState& state) {
    if (const auto* authenticated = std::get_if<authentication_state::Authenticated>(&state))
        return authenticated->user.id;
    return std::nullopt;
}

QPushButton* drawerEntry(const QString& title, const QString& objectName, QWidget* parent) {
    auto* entry = new QPushButton(title, parent);
    entry->setObjectName(objectName);
    entry->setFlat(true);
    entry->setStyleSheet(QStringLiteral("text-align: left; padding: 12px 16px;"));
    return entry;
}

} // namespace

DashboardPage::DashboardPage(const QString& appName, std::shared_ptr<AuthenticationBloc> authenticationBloc,
                             Router& router, QWidget* parent)
    : Page(appName + QStringLiteral(" - Dashboard"), QStringLiteral("dashboardPage"), parent),
      _authenticationBloc(std::move(authenticationBloc)) {
    QToolButton* settings = scaffold().addAction(Icons::icon(Icons::Style::solid, 0xf013, Qt::white),
                                                 QStringLiteral("Account settings"), settingsButtonKey);
    connect(settings, &QToolButton::clicked, this, [&router] { router.go(AccountSettingsPageRoute::location); });
    QToolButton* logout = scaffold().addAction(Icons::icon(Icons::Style::solid, 0xf2f5, Qt::white),
                                               QStringLiteral("Sign out"), logoutButtonKey);
    connect(logout, &QToolButton::clicked, this, [this] { _authenticationBloc->add(LogoutRequested{}); });
    scaffold().setDrawer(buildDrawer(appName));

    _userId = new QLabel(this);
    _userId->setObjectName(userIdKey);
    _userId->setAlignment(Qt::AlignCenter);
    _userId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setBody(_userId, &scaffold());
    showUserId(selectedUserId(_authenticationBloc->state()));
    connect(_authenticationBloc.get(), &BlocBase::stateChanged, this, &DashboardPage::showSelectedUserId);
}

QWidget* DashboardPage::buildDrawer(const QString& appName) {
    auto* drawer = new QWidget;
    drawer->setObjectName(QStringLiteral("drawer"));
    drawer->setAttribute(Qt::WA_StyledBackground);
    drawer->setStyleSheet(QStringLiteral("#drawer { background: white; border-right: 1px solid #bdbdbd; }"));
    auto* layout = new QVBoxLayout(drawer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QLabel(appName, drawer);
    header->setObjectName(QStringLiteral("drawerHeader"));
    header->setStyleSheet(QStringLiteral("background: #2196f3; color: white; font-size: 22px; padding: 48px 16px 16px 16px;"));
    layout->addWidget(header);
    QPushButton* dashboard = drawerEntry(QStringLiteral("Dashboard"), drawerDashboardKey, drawer);
    connect(dashboard, &QPushButton::clicked, this, [this] { scaffold().closeDrawer(); });
    layout->addWidget(dashboard);
    layout->addWidget(drawerEntry(QStringLiteral("Not Yet implemented"), drawerNotYetImplementedKey, drawer));
    layout->addStretch(1);
    return drawer;
}

void DashboardPage::showSelectedUserId() {
    const std::optional<QString> selected = selectedUserId(_authenticationBloc->state());
    if (selected != _shownUserId)
        showUserId(selected);
}

void DashboardPage::showUserId(const std::optional<QString>& id) {
    _shownUserId = id;
    _userId->setText(QStringLiteral("UserID: ") + id.value_or(QStringLiteral("null")));
}

} // namespace corvane
