#pragma once

#include "platform/widgets/form_page.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <memory>
#include <optional>

class QLabel;

namespace corvane {

class Router;

// The signed-in user's landing page: shows the user's id, leads to the settings and signs out.
class DashboardPage : public Page {
    Q_OBJECT
public:
    static inline const QString settingsButtonKey = QStringLiteral("settingsButton");
    static inline const QString logoutButtonKey = QStringLiteral("logoutButton");
    static inline const QString userIdKey = QStringLiteral("userIdText");
    static inline const QString drawerDashboardKey = QStringLiteral("drawerDashboard");
    static inline const QString drawerNotYetImplementedKey = QStringLiteral("drawerNotYetImplemented");

    DashboardPage(const QString& appName, std::shared_ptr<AuthenticationBloc> authenticationBloc, Router& router,
                  QWidget* parent = nullptr);

private:
    QWidget* buildDrawer(const QString& appName);
    void showSelectedUserId();
    void showUserId(const std::optional<QString>& id);

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    QLabel* _userId = nullptr;
    std::optional<QString> _shownUserId;
};

} // namespace corvane
