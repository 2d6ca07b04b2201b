#pragma once

#include <QWidget>

namespace corvane {

// The application's one window: a plain widget around the router's view, without a main window's bars
// and docks, which cost start-up memory and were never used. A screen reader reads it as a window
// named by its title, as it would read a main window.
class AppWindow : public QWidget {
    Q_OBJECT

public:
    explicit AppWindow(QWidget* content);
};

} // namespace corvane
