#include "app/app.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

DotEnv localEnv() {
    DotEnv env;
    env.loadFromText(QStringLiteral("AUTH_API_URL=http://127.0.0.1:1\nUSER_API_URL=http://127.0.0.1:1\n"
                                    "UPDATE_FEED_URL=http://127.0.0.1:1/appcast.xml\n"),
                     QStringLiteral("test"));
    return env;
}

} // namespace

TEST(App, ShowsTheSplashPageFirstInTheCorvaneWindow) {
    const DotEnv env = localEnv();
    App app(env);
    app.show();
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("Corvane"));
    EXPECT_EQ(app.router().location(), QStringLiteral("/splash"));
    EXPECT_EQ(app.router().currentPage()->objectName(), QStringLiteral("splashPage"));
    EXPECT_LE(app.window().minimumSize().width(), 800);
    EXPECT_LE(app.window().minimumSize().height(), 600);
}

TEST(App, BuildingAgainCreatesNoSecondRouterOrWindow) {
    const DotEnv env = localEnv();
    App app(env);
    app.show();
    Router* router = &app.router();
    QMainWindow* window = &app.window();
    app.show();
    EXPECT_EQ(&app.router(), router);
    EXPECT_EQ(&app.window(), window);
    EXPECT_EQ(app.router().location(), QStringLiteral("/splash"));
}
