#pragma once

#include "platform/router.h"

#include <QString>
#include <vector>

namespace corvane {

struct SplashPageRoute {
    static inline const QString location = QStringLiteral("/splash");
    QWidget* build() const;
};

std::vector<Route> appRoutes();

} // namespace corvane
