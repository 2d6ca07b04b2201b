#include "app/app_routes.h"

#include "app/app.h"
#include "app/dashboard/view/dashboard_page.h"
#include "screens/login/login_page.h"
#include "screens/splash/splash_page.h"

namespace corvane {

QWidget* DashboardPageRoute::build(App& app) const {
    return new DashboardPage(QStringLiteral("Corvane"), app.authenticationBloc(), app.router());
}

QWidget* LoginPageRoute::build(App& app) const {
    return new LoginPage(LoginRequestClientId::corvane, {QStringLiteral("VET")}, true, app.authenticationRepository(),
                         app.authenticationBloc(), app.router());
}

QWidget* SplashPageRoute::build(App&) const { return new SplashPage; }

std::vector<Route> appRoutes(App& app) {
    return {
        {DashboardPageRoute::location, [&app] { return DashboardPageRoute{}.build(app); }},
        {LoginPageRoute::location, [&app] { return LoginPageRoute{}.build(app); }},
        {SplashPageRoute::location, [&app] { return SplashPageRoute{}.build(app); }},
    };
}

} // namespace corvane
