#pragma once

#include <QPushButton>

namespace corvane {

class Router;

// A flat text button that leads to another page.
QPushButton* linkButton(const QString& title, const QString& objectName, const QString& location, Router& router,
                        QWidget* parent);

} // namespace corvane
