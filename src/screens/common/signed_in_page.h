#pragma once

#include "platform/widgets/form_page.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <memory>

namespace corvane {

class Router;

// A page for the signed-in user: the settings and sign-out actions in the title bar, and the drawer
// that leads to the dashboard.
class SignedInPage : public FormPage {
    Q_OBJECT
public:
    static inline const QString settingsButtonKey = QStringLiteral("settingsButton");
    static inline const QString logoutButtonKey = QStringLiteral("logoutButton");
    static inline const QString drawerDashboardKey = QStringLiteral("drawerDashboard");
    static inline const QString drawerNotYetImplementedKey = QStringLiteral("drawerNotYetImplemented");
    static inline const QString signedInUserKey = QStringLiteral("signedInUser");

    // What the drawer's "Dashboard" entry does: the dashboard itself only closes its drawer.
    enum class DashboardEntry { closesDrawer, goesToDashboard };

    SignedInPage(const QString& title, const QString& objectName, const QString& drawerHeader, DashboardEntry dashboardEntry,
                 std::shared_ptr<AuthenticationBloc> authenticationBloc, Router& router, QWidget* parent = nullptr);

protected:
    const std::shared_ptr<AuthenticationBloc>& authenticationBloc() const { return _authenticationBloc; }

private:
    QWidget* buildDrawer(const QString& header, DashboardEntry dashboardEntry, Router& router);
    void addSignedInUser();

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
};

} // namespace corvane
