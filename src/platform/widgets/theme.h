#pragma once

#include "platform/desktop/desktop_appearance.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <functional>
#include <optional>

class QWidget;

namespace corvane {

// The colours the application draws beside the palette, per scheme. Text on each background keeps a
// contrast of at least 4.5:1, and each edge 3:1 against the window.
struct Colours {
    QColor brand;   // the title bar and the drawer's header
    QColor onBrand; // text and glyphs on the brand colour
    QColor messageBackground;
    QColor messageText;
    QColor error;   // a field's error line, on the window colour
    QColor glyph;   // icons on the window and on cards
    QColor danger;  // the delete glyph
    QColor outline;   // card and drawer borders
    QColor fieldEdge; // a text field's border
    QColor focusRing; // the keyboard focus of fields and buttons
};

// The scheme the application shows: the palette of the whole application and the colours it draws
// itself. Light keeps the palette the desktop gave; dark replaces it.
class Theme : public QObject {
    Q_OBJECT
public:
    static Theme& instance();
    static const Colours& coloursOf(ColourScheme scheme);
    static QPalette darkPalette();
    // The desktop's own palette, with its selection colour darkened where white text on it would
    // be hard to read.
    static QPalette lightPalette(QPalette desktop);
    // WCAG's contrast ratio of two opaque colours.
    static double contrast(const QColor& a, const QColor& b);

    ColourScheme scheme() const { return _scheme; }
    const Colours& colours() const { return coloursOf(_scheme); }
    void apply(ColourScheme scheme);

    // Runs paint now and after each change of scheme, for as long as the widget lives.
    static void follow(QWidget* widget, const std::function<void(const Colours&)>& paint);
    // Fills the widget with the message colours of the scheme shown, now and after each change.
    static void paintAsMessage(QWidget* widget);

Q_SIGNALS:
    void changed();

private:
    Theme() = default;

    ColourScheme _scheme = ColourScheme::light;
    std::optional<QPalette> _desktopPalette;
};

} // namespace corvane
