#include "app/app_window.h"

#include <QAccessibleWidget>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Qt reads a plain widget as a client area, whatever it holds.
QAccessibleInterface* windowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(AppWindow::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

AppWindow::AppWindow(QWidget* content) {
    static const bool readAsWindow = (QAccessible::installFactory(windowInterface), true);
    Q_UNUSED(readAsWindow)
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

} // namespace corvane
