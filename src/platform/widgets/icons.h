#pragma once

#include <QColor>
#include <QIcon>

namespace corvane {

// Glyphs of the embedded icon fonts, drawn as icons.
class Icons {
public:
    enum class Style { solid, regular, brands };

    static void load();
    static QIcon icon(Style style, char32_t codePoint, QColor color = QColor(0x42, 0x42, 0x42));
};

} // namespace corvane
