#include "app/app_routes.h"

#include "app/app.h"
#include "app/dashboard/view/dashboard_page.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/login/login_page.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/splash/splash_page.h"
#include "screens/verify_email/verify_email_page.h"

namespace corvane {

std::vector<Route> appRoutes(App& app) {
    constexpr bool shownInEveryState = true;
    return {
        {DashboardPageRoute::location,
         [&app] { return new DashboardPage(QStringLiteral("Corvane"), app.authenticationBloc(), app.router()); }},
        {LoginPageRoute::location,
         [&app] {
             return new LoginPage(LoginRequestClientId::corvane, {QStringLiteral("VET")}, true,
                                  app.authenticationRepository(), app.authenticationBloc(), app.router());
         }},
        {SignUpPageRoute::location,
         [&app] { return new SignUpPage(SignUpRequestClientId::corvane, app.authenticationRepository(), app.router()); },
         shownInEveryState},
        {VerifyEmailPageRoute::location,
         [&app] { return new VerifyEmailPage(app.authenticationRepository(), app.router()); }, shownInEveryState},
        {SplashPageRoute::location, [] { return new SplashPage; }},
        {AccountSettingsPageRoute::location,
         [&app] {
             return new AccountSettingsPage(app.authenticationRepository(), app.userRepository(), app.authenticationBloc(),
                                            app.router());
         }},
    };
}

} // namespace corvane
