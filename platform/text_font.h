// The bitmap font of the text screen: one 8 x 16 glyph for each of the 256 byte values, in the
// PC's code page 437, converted at build time from a console font. A byte whose character the
// console font lacks shows the replacement glyph, so nothing written is ever invisible.
#pragma once

#include <array>
#include <cstdint>

namespace kelvora::platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// Rows from the top; bit 7 of a row is its leftmost pixel.
using TextGlyph = std::array<std::uint8_t, kGlyphHeight>;

struct TextFont {
  std::array<TextGlyph, 256> glyphs;  // by byte value
  TextGlyph replacement;              // what the bytes the font lacks show
};

extern const TextFont linked_text_font;

}  // namespace kelvora::platform
