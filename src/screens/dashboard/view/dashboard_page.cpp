#include "screens/dashboard/view/dashboard_page.h"

#include "platform/widgets/plain_label.h"
#include "platform/widgets/scaffold.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane {
namespace {

std::optional<QString> selectedUserId(const AuthenticationState& state) {
    if (const auto* authenticated = std::get_if<authentication_state::Authenticated>(&state))
        return authenticated->user.id;
    return std::nullopt;
}

} // namespace

DashboardPage::DashboardPage(const AppContext& context, QWidget* parent)
    : SignedInPage(tr("%1 - Dashboard").arg(context.policy.appName), QStringLiteral("dashboardPage"), context.policy.appName,
                   DashboardEntry::closesDrawer, context.authenticationBloc, context.router, parent) {
    _userId = plainLabel({}, this);
    _userId->setObjectName(userIdKey);
    _userId->setAlignment(Qt::AlignCenter);
    _userId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setBody(_userId, &scaffold());
    showUserId(selectedUserId(this->authenticationBloc()->state()));
    connect(this->authenticationBloc().get(), &BlocBase::stateChanged, this, &DashboardPage::showSelectedUserId);
}

void DashboardPage::showSelectedUserId() {
    const std::optional<QString> selected = selectedUserId(authenticationBloc()->state());
    if (selected != _shownUserId)
        showUserId(selected);
}

void DashboardPage::showUserId(const std::optional<QString>& id) {
    _shownUserId = id;
    _userId->setText(tr("UserID: %1").arg(id.value_or(QStringLiteral("null"))));
}

} // namespace corvane
