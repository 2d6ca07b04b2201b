#pragma once

#include "platform/widgets/icons.h"

#include <array>

// Every glyph the application draws. The build cuts the icon fonts down to the code points on these
// lines (one glyph a line, in this form), so a glyph drawn without being named here draws nothing.
namespace corvane::glyphs {

inline constexpr Glyph menu{GlyphStyle::solid, 0xf0c9};
inline constexpr Glyph showPassword{GlyphStyle::solid, 0xf06e};
inline constexpr Glyph hidePassword{GlyphStyle::solid, 0xf070};
inline constexpr Glyph settings{GlyphStyle::solid, 0xf013};
inline constexpr Glyph signOut{GlyphStyle::solid, 0xf2f5};
inline constexpr Glyph edit{GlyphStyle::solid, 0xf303};
inline constexpr Glyph refresh{GlyphStyle::solid, 0xf2f9};
inline constexpr Glyph remove{GlyphStyle::solid, 0xf2ed};
inline constexpr Glyph computer{GlyphStyle::solid, 0xe4e5};
inline constexpr Glyph brave{GlyphStyle::brands, 0xe63c};
inline constexpr Glyph chrome{GlyphStyle::brands, 0xf268};
inline constexpr Glyph edge{GlyphStyle::brands, 0xf282};
inline constexpr Glyph firefox{GlyphStyle::brands, 0xf269};
inline constexpr Glyph internetExplorer{GlyphStyle::brands, 0xf26b};
inline constexpr Glyph opera{GlyphStyle::brands, 0xf26a};
inline constexpr Glyph safari{GlyphStyle::brands, 0xf267};

inline constexpr std::array all{
    menu, showPassword, hidePassword, settings, signOut, edit, refresh, remove, computer,
    brave, chrome, edge, firefox, internetExplorer, opera, safari,
};

} // namespace corvane::glyphs
