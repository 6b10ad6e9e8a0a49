// The stroked-font format linked into the program, its checksum and its soundness check.
//
// A font holds the printable ASCII characters ' ' .. '~' in order. Each glyph is a run of
// points in the font's point table, in font units with y growing downward; consecutive points
// are joined by strokes, and a pen-up point breaks the run into separate strokes. A glyph's
// advance runs from its left to its right bearing, in the same units as its points.
#pragma once

#include <cstdint>

namespace kelvora::platform {

inline constexpr std::uint32_t kStrokeFontMagic = 0x4B53464E;  // "KSFN"
inline constexpr int kFirstGlyphChar = ' ';
inline constexpr int kStrokeGlyphCount = '~' - ' ' + 1;
inline constexpr std::int8_t kPenUp = -128;  // both coordinates of a pen-up point

struct StrokePoint {
  std::int8_t x;
  std::int8_t y;
};

struct StrokeGlyph {
  std::int8_t left;  // bearings, on the x axis of the points
  std::int8_t right;
  std::uint16_t first;  // the glyph's points: points[first .. first + count)
  std::uint16_t count;
};

struct StrokeFont {
  std::uint32_t magic;
  std::uint16_t font_number;  // TRIPLEX_FONT or SMALL_FONT
  std::uint16_t glyph_count;
  std::int8_t cap_top;   // y of the top of the capitals
  std::int8_t baseline;  // y the capitals stand on
  const StrokeGlyph* glyphs;
  const StrokePoint* points;
  std::uint32_t point_count;
  std::uint32_t checksum;  // stroke_font_checksum of all the rest
};

// A checksum of every field but the checksum itself, reading the tables rather than their
// addresses.
std::uint32_t stroke_font_checksum(const StrokeFont& font);

// Whether the font can be drawn safely and is as it was made: magic, font number, glyph
// count, metrics, bearings, every glyph's points within the point table, pen-up markers
// and checksum.
bool stroke_font_sound(const StrokeFont& font);

extern const StrokeFont linked_triplex_font;
extern const StrokeFont linked_small_font;

}  // namespace kelvora::platform
