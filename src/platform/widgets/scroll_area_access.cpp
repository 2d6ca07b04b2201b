#include "platform/widgets/scroll_area_access.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QScrollBar>

namespace corvane {
namespace {

// What Qt's own interface shows of a scroll area: its viewport, the containers of the scroll bars that
// show and the corner widget, in that order.
class ScrollAreaInterface : public QAccessibleWidget {
public:
    explicit ScrollAreaInterface(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!area()->isVisible())
            return nullptr;
        for (QWidget* shown : children())
            if (QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(shown);
        return nullptr;
    }

private:
    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }

    QWidgetList children() const {
        QWidgetList shown;
        if (QWidget* viewport = area()->viewport())
            shown.append(viewport);
        for (const QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (!bar || !bar->isVisible())
                continue;
            // A bar lives in a container of the area's own, unless someone has moved it elsewhere.
            QWidget* container = bar->parentWidget();
            if (container && container->parentWidget() == area() && container != area()->viewport())
                shown.append(container);
        }
        if (QWidget* corner = area()->cornerWidget(); corner && corner->isVisible())
            shown.append(corner);
        return shown;
    }
};

QAccessibleInterface* scrollAreaInterface(const QString& className, QObject* object) {
    // The classes Qt's faulty interface is made for; its subclasses with interfaces of their own
    // (item views, text edits) are matched by their own names before these.
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new ScrollAreaInterface(area) : nullptr;
}

} // namespace

void readScrollAreasWithinTheirChildren() {
    static const bool installed = (QAccessible::installFactory(scrollAreaInterface), true);
    Q_UNUSED(installed)
}

} // namespace corvane
