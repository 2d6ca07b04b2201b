#include "platform/widgets/link_button.h"

#include "platform/widgets/router.h"

namespace corvane {

QPushButton* linkButton(const QString& title, const QString& objectName, const QString& location, Router& router,
                        QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [&router, location] { router.go(location); });
    return button;
}

} // namespace corvane
