#pragma once

#include "platform/route_table.h"
#include "screens/common/routes.h"

#include <vector>

namespace corvane {

class App;

// The one route table: each page is built anew on every navigation to it.
std::vector<Route> appRoutes(App& app);

} // namespace corvane
