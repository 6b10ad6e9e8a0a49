// The stroked-font checksum and soundness check that registerbgifont and the font converter
// both rely on.
#include "platform/font.h"

#include "platform/graphics.h"

namespace kelvora::platform {

namespace {

// FNV-1a over a fixed byte order, so the sum does not depend on struct padding or on the
// machine's byte order.
class Fnv1a {
 public:
  // Takes the low `bytes` bytes of `value`, lowest first: add(0x0102, 2) hashes 0x02, then 0x01.
  // Higher bytes are ignored.
  void add(std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ ^= (value >> (8 * i)) & 0xFFu;
      hash_ *= 16777619u;
    }
  }
  void add_signed(std::int8_t value) { add(static_cast<std::uint8_t>(value), 1); }
  std::uint32_t hash() const { return hash_; }

 private:
  std::uint32_t hash_ = 2166136261u;
};

bool glyphs_sound(const StrokeFont& font) {
  for (int g = 0; g < font.glyph_count; ++g) {
    const StrokeGlyph& glyph = font.glyphs[g];
    if (glyph.left > glyph.right) return false;
    // Added in 32 bits, two 16-bit fields reach at most 131070 and cannot wrap. An empty glyph may
    // start right at point_count.
    if (static_cast<std::uint32_t>(glyph.first) + glyph.count > font.point_count) return false;
  }
  return true;
}

bool points_sound(const StrokeFont& font) {
  for (std::uint32_t i = 0; i < font.point_count; ++i) {
    const StrokePoint& p = font.points[i];
    // -128 in just one coordinate is neither a pen-up marker nor an ordinary point, so it is
    // refused.
    if ((p.x == kPenUp) != (p.y == kPenUp)) return false;
  }
  return true;
}

}  // namespace

// The order and byte widths of these calls define the sum; changing either makes checksums already
// stored in fonts mismatch. A null table is skipped, though its count is still hashed.
std::uint32_t stroke_font_checksum(const StrokeFont& font) {
  Fnv1a sum;
  sum.add(font.magic, 4);
  sum.add(font.font_number, 2);
  sum.add(font.glyph_count, 2);
  sum.add_signed(font.cap_top);
  sum.add_signed(font.baseline);
  sum.add(font.point_count, 4);
  if (font.glyphs != nullptr) {
    for (int g = 0; g < font.glyph_count; ++g) {
      const StrokeGlyph& glyph = font.glyphs[g];
      sum.add_signed(glyph.left);
      sum.add_signed(glyph.right);
      sum.add(glyph.first, 2);
      sum.add(glyph.count, 2);
    }
  }
  if (font.points != nullptr) {
    for (std::uint32_t i = 0; i < font.point_count; ++i) {
      sum.add_signed(font.points[i].x);
      sum.add_signed(font.points[i].y);
    }
  }
  return sum.hash();
}

bool stroke_font_sound(const StrokeFont& font) {
  if (font.magic != kStrokeFontMagic) return false;
  if (font.font_number != TRIPLEX_FONT && font.font_number != SMALL_FONT) return false;
  if (font.glyph_count != kStrokeGlyphCount) return false;
  // With y growing downward, the capitals' top must have the smaller y; equal values are refused
  // too.
  if (font.cap_top >= font.baseline) return false;
  // Must precede the table checks below, which read through both pointers without testing them.
  if (font.glyphs == nullptr || font.points == nullptr) return false;
  return glyphs_sound(font) && points_sound(font) && font.checksum == stroke_font_checksum(font);
}

}  // namespace kelvora::platform
