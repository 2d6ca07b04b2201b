#include "platform/widgets/theme.h"

#include "platform/widgets/edge_style.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

Theme& Theme::instance() {
    static Theme theme;
    return theme;
}

const Colours& Theme::coloursOf(ColourScheme scheme) {
    static const Colours light{QColor(0x19, 0x76, 0xd2), Qt::white,  QColor(0x32, 0x32, 0x32), Qt::white,
                               QColor(0xc6, 0x28, 0x28), QColor(0x42, 0x42, 0x42), QColor(0xc6, 0x28, 0x28),
                               QColor(0x75, 0x75, 0x75), QColor(0x75, 0x75, 0x75), QColor(0x0d, 0x5c, 0xb6)};
    static const Colours dark{QColor(0x0d, 0x47, 0xa1), Qt::white,  QColor(0xe6, 0xe6, 0xe6), QColor(0x1e, 0x1e, 0x1e),
                              QColor(0xef, 0x9a, 0x9a), QColor(0xe0, 0xe0, 0xe0), QColor(0xef, 0x9a, 0x9a),
                              QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), QColor(0x90, 0xca, 0xf9)};
    return scheme == ColourScheme::dark ? dark : light;
}

QPalette Theme::darkPalette() {
    const QColor window(0x1e, 0x1e, 0x1e), surface(0x2a, 0x2a, 0x2a), button(0x33, 0x33, 0x33), text(0xe6, 0xe6, 0xe6),
        disabled(0x80, 0x80, 0x80), accent(0x90, 0xca, 0xf9);
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, button);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, text);
    palette.setColor(QPalette::ToolTipText, window);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, QColor(0x0d, 0x1b, 0x2a));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, QColor(0xce, 0x93, 0xd8));
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Mid, QColor(0x2f, 0x2f, 0x2f));
    palette.setColor(QPalette::Dark, QColor(0x14, 0x14, 0x14));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

QPalette Theme::lightPalette(QPalette desktop) {
    // Some desktops' selection colour is too light for white text on it.
    if (contrast(desktop.color(QPalette::HighlightedText), desktop.color(QPalette::Highlight)) < 4.5)
        desktop.setColor(QPalette::Highlight, coloursOf(ColourScheme::light).brand);
    return desktop;
}

double Theme::contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) { return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b)), darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

void Theme::apply(ColourScheme scheme) {
    if (_desktopPalette && scheme == _scheme)
        return;
    if (!_desktopPalette) {
        _desktopPalette = QApplication::palette();
        QApplication::setStyle(new EdgeStyle);
    }
    const bool changes = std::exchange(_scheme, scheme) != scheme;
    QApplication::setPalette(scheme == ColourScheme::dark ? darkPalette() : lightPalette(*_desktopPalette));
    if (changes)
        Q_EMIT changed();
}

void Theme::follow(QWidget* widget, const std::function<void(const Colours&)>& paint) {
    paint(instance().colours());
    QObject::connect(&instance(), &Theme::changed, widget, [paint] { paint(instance().colours()); });
}

void Theme::paintAsMessage(QWidget* widget) {
    widget->setAutoFillBackground(true);
    follow(widget, [widget](const Colours& colours) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, colours.messageBackground);
        palette.setColor(QPalette::WindowText, colours.messageText);
        widget->setPalette(palette);
    });
}

} // namespace corvane
