#include "platform/route_table.h"

#include <algorithm>

namespace corvane {

const Route* RouteTable::find(const QString& location) const {
    const auto route = std::find_if(_routes.begin(), _routes.end(), [&](const Route& r) { return r.location == location; });
    return route == _routes.end() ? nullptr : &*route;
}

std::optional<QString> RouteTable::resolve(const QString& target, const Redirect& redirect) const {
    QStringList chain{target};
    for (;;) {
        const auto next = redirect ? redirect(chain.back()) : std::nullopt;
        if (!next || *next == chain.back())
            return chain.back();
        chain << *next;
        if (chain.size() > redirectLimit + 1 || chain.indexOf(*next) != chain.size() - 1) {
            _log.severe(QStringLiteral("Redirect loop stopped: ") + chain.join(QStringLiteral(" => ")));
            return std::nullopt;
        }
    }
}

} // namespace corvane
