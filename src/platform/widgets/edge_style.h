#pragma once

#include <QProxyStyle>

namespace corvane {

// The desktop's style, with the edges it draws too faintly redrawn in the scheme's colours: text
// fields, framed panels (cards) and the keyboard focus of fields and buttons each stand out 3:1 from
// what surrounds them.
class EdgeStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace corvane
