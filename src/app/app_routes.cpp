#include "app/app_routes.h"

#include "app/app.h"
#include "app/dashboard/view/dashboard_page.h"
#include "screens/splash/splash_page.h"

namespace corvane {

QWidget* DashboardPageRoute::build(App& app) const {
    return new DashboardPage(QStringLiteral("Corvane"), app.authenticationBloc(), app.router());
}

QWidget* SplashPageRoute::build(App&) const { return new SplashPage; }

std::vector<Route> appRoutes(App& app) {
    return {
        {DashboardPageRoute::location, [&app] { return DashboardPageRoute{}.build(app); }},
        {SplashPageRoute::location, [&app] { return SplashPageRoute{}.build(app); }},
    };
}

} // namespace corvane
