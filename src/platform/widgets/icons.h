#pragma once

#include <QIcon>
#include <QMetaType>

namespace corvane {

enum class GlyphStyle { solid, brands };

// One glyph of the embedded icon fonts; those the application draws are named in glyphs.h.
struct Glyph {
    GlyphStyle style;
    char32_t codePoint;
    bool operator==(const Glyph&) const = default;
};

// Glyphs of the embedded icon fonts, drawn as icons: at whatever size and pixel ratio they are shown,
// from the font's outlines, in the colour the current scheme gives their tone.
class Icons {
public:
    // What the glyph stands on: the window or a card, the brand colour, or a warning of loss.
    enum class Tone { onSurface, onBrand, danger };

    static void load();
    static QIcon icon(Glyph glyph, Tone tone = Tone::onSurface);
};

} // namespace corvane

Q_DECLARE_METATYPE(corvane::Glyph)
