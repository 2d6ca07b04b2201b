#include "platform/widgets/edge_style.h"

#include "platform/widgets/theme.h"

#include <QPainter>
#include <QStyleOption>

namespace corvane {
namespace {

void drawEdge(QPainter* painter, const QRect& rect, const QColor& colour, int width) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour, width));
    const qreal inset = width / 2.0;
    painter->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), 2, 2);
    painter->restore();
}

bool framed(const QStyleOption* option) {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame && frame->lineWidth > 0;
}

} // namespace

void EdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const Colours& colours = Theme::instance().colours();
    const bool focused = option->state & State_HasFocus;
    switch (element) {
    case PE_PanelLineEdit:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (framed(option))
            drawEdge(painter, option->rect, focused ? colours.focusRing : colours.fieldEdge, focused ? 2 : 1);
        return;
    case PE_Frame:
        if (framed(option)) {
            drawEdge(painter, option->rect, colours.outline, 1);
            return;
        }
        break;
    case PE_PanelButtonCommand:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (focused)
            drawEdge(painter, option->rect, colours.focusRing, 2);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace corvane
