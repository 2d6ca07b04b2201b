#include "app/app_routes.h"

#include "app/app.h"
#include "screens/dashboard/view/dashboard_page.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/login/login_page.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/splash/splash_page.h"
#include "screens/verify_email/verify_email_page.h"

namespace corvane {
namespace {

// Each page is made from the application's context when it is navigated to.
template <typename Page>
std::function<QWidget*()> built(App& app) {
    return [&app] { return new Page(app.context()); };
}

} // namespace

std::vector<Route> appRoutes(App& app) {
    constexpr bool shownInEveryState = true;
    return {
        {DashboardPageRoute::location, built<DashboardPage>(app)},
        {LoginPageRoute::location, built<LoginPage>(app)},
        {SignUpPageRoute::location, built<SignUpPage>(app), shownInEveryState},
        {VerifyEmailPageRoute::location, built<VerifyEmailPage>(app), shownInEveryState},
        {SplashPageRoute::location, [] { return new SplashPage; }},
        {AccountSettingsPageRoute::location, built<AccountSettingsPage>(app)},
    };
}

} // namespace corvane
