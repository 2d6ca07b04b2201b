#pragma once

#include "platform/logging.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace corvane {

struct Route {
    QString location;
    std::function<QWidget*()> build;
    // The redirect rule lets every navigation here through, whatever the authentication state.
    bool shownInEveryAuthenticationState = false;
};

// The routes by location and the following of redirects, which stops at loops and long chains.
class RouteTable {
public:
    using Redirect = std::function<std::optional<QString>(const QString& target)>;
    static constexpr int redirectLimit = 5;

    explicit RouteTable(std::vector<Route> routes) : _routes(std::move(routes)) {}

    const Route* find(const QString& location) const;
    // Where a navigation to target ends after its redirects; nothing when they loop.
    std::optional<QString> resolve(const QString& target, const Redirect& redirect) const;

private:
    std::vector<Route> _routes;
    Logger _log{"Router"};
};

} // namespace corvane
