#pragma once

#include <QIcon>

namespace corvane {

// Glyphs of the embedded icon fonts, drawn as icons: at whatever size and pixel ratio they are shown,
// from the font's outlines, in the colour the current scheme gives their tone.
class Icons {
public:
    enum class Style { solid, regular, brands };
    // What the glyph stands on: the window or a card, the brand colour, or a warning of loss.
    enum class Tone { onSurface, onBrand, danger };

    static void load();
    static QIcon icon(Style style, char32_t codePoint, Tone tone = Tone::onSurface);
};

} // namespace corvane
