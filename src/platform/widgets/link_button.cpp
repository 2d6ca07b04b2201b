#include "platform/widgets/link_button.h"

#include "platform/widgets/router.h"

#include <QPainter>

namespace corvane {
namespace {

// Flat buttons draw no focus cue of their own; keyboard users need to see where they are.
class LinkButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

} // namespace

QPushButton* linkButton(const QString& title, const QString& objectName, const QString& location, Router& router,
                        QWidget* parent) {
    auto* button = new LinkButton(title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [&router, location] { router.go(location); });
    return button;
}

} // namespace corvane
