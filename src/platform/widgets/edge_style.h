#pragma once

#include <QHash>
#include <QPalette>
#include <QProxyStyle>

namespace corvane {

// The desktop's style, with the edges it draws too faintly redrawn in the scheme's colours: text
// fields, framed panels (cards) and the keyboard focus of fields and buttons each stand out 3:1 from
// what surrounds them.
//
// The base style caches each button face under a name that holds its palette's cache key, and every
// widget built after the application's palette was set has a palette copy of its own: each page built
// anew would add faces that are never drawn again. Buttons and the arrows of scroll bars are drawn with
// one shared palette per set of colours instead, which draws them alike.
class EdgeStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // The palette kept for these colours, or palette itself where brushes other than plain colours
    // make it one of a kind.
    const QPalette& sharedPalette(const QPalette& palette) const;
    void drawButtonPanel(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;

    mutable QHash<QByteArray, QPalette> _palettes;
};

} // namespace corvane
