#include "platform/widgets/edge_style.h"

#include "platform/widgets/theme.h"

#include <QPainter>
#include <QStyleOption>
#include <optional>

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

// Every colour of every group, or nothing where a brush is more than a colour.
std::optional<QByteArray> coloursOf(const QPalette& palette) {
    QByteArray colours;
    colours.reserve(static_cast<int>(QPalette::NColorGroups) * static_cast<int>(QPalette::NColorRoles) * 8);
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush = palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                return std::nullopt;
            const QRgba64 colour = brush.color().rgba64();
            colours.append(reinterpret_cast<const char*>(&colour), sizeof colour);
        }
    }
    return colours;
}

// Far more sets of colours than the application has; past it, a new set is drawn without sharing.
constexpr qsizetype mostSharedPalettes = 64;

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
        drawButtonPanel(element, option, painter, widget);
        if (focused)
            drawEdge(painter, option->rect, colours.focusRing, 2);
        return;
    case PE_PanelButtonTool:
        drawButtonPanel(element, option, painter, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void EdgeStyle::drawButtonPanel(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    QPalette palette = sharedPalette(option->palette);
    if (palette.cacheKey() == option->palette.cacheKey()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    palette.setCurrentColorGroup(option->palette.currentColorGroup());
    // A copy of the option as it is, of its own kind, with only the palette changed.
    const auto drawAs = [&]<typename Option>(const Option* typed) {
        if (!typed)
            return false;
        Option sharing(*typed);
        sharing.palette = palette;
        QProxyStyle::drawPrimitive(element, &sharing, painter, widget);
        return true;
    };
    drawAs(qstyleoption_cast<const QStyleOptionButton*>(option)) ||
        drawAs(qstyleoption_cast<const QStyleOptionToolButton*>(option)) || drawAs(option);
}

void EdgeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
    const auto* slider = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    const QPalette& shared = slider ? sharedPalette(option->palette) : option->palette;
    if (shared.cacheKey() == option->palette.cacheKey()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionSlider sharing(*slider);
    sharing.palette = shared;
    sharing.palette.setCurrentColorGroup(option->palette.currentColorGroup());
    QProxyStyle::drawComplexControl(control, &sharing, painter, widget);
}

const QPalette& EdgeStyle::sharedPalette(const QPalette& palette) const {
    const std::optional<QByteArray> colours = coloursOf(palette);
    if (!colours)
        return palette;
    if (const auto kept = _palettes.constFind(*colours); kept != _palettes.cend())
        return *kept;
    if (_palettes.size() >= mostSharedPalettes)
        return palette;
    return *_palettes.insert(*colours, palette);
}

} // namespace corvane
