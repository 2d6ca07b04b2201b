#pragma once

#include "platform/router.h"

#include <QString>
#include <vector>

namespace corvane {

class App;

struct DashboardPageRoute {
    static inline const QString location = QStringLiteral("/");
    QWidget* build(App& app) const;
};

struct LoginPageRoute {
    static inline const QString location = QStringLiteral("/login");
    QWidget* build(App& app) const;
};

struct SignUpPageRoute {
    static inline const QString location = QStringLiteral("/sign-up");
};

struct VerifyEmailPageRoute {
    static inline const QString location = QStringLiteral("/verify-email");
};

struct SplashPageRoute {
    static inline const QString location = QStringLiteral("/splash");
    QWidget* build(App& app) const;
};

struct AccountSettingsPageRoute {
    static inline const QString location = QStringLiteral("/account-settings");
};

// The pages reachable by path; each is built anew on every navigation to it.
std::vector<Route> appRoutes(App& app);

} // namespace corvane
