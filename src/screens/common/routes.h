#pragma once

#include <QString>

namespace corvane {

// The locations of the application's routes; views navigate by these, the route table in app/ maps
// them to pages.
struct DashboardPageRoute {
    static inline const QString location = QStringLiteral("/");
};

struct LoginPageRoute {
    static inline const QString location = QStringLiteral("/login");
};

struct SignUpPageRoute {
    static inline const QString location = QStringLiteral("/sign-up");
};

struct VerifyEmailPageRoute {
    static inline const QString location = QStringLiteral("/verify-email");
};

struct SplashPageRoute {
    static inline const QString location = QStringLiteral("/splash");
};

struct AccountSettingsPageRoute {
    static inline const QString location = QStringLiteral("/account-settings");
};

} // namespace corvane
