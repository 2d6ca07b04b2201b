#include "app/app_routes.h"

#include "screens/splash/splash_page.h"

namespace corvane {

QWidget* SplashPageRoute::build() const { return new SplashPage; }

std::vector<Route> appRoutes() {
    return {
        {SplashPageRoute::location, [] { return SplashPageRoute{}.build(); }},
    };
}

} // namespace corvane
