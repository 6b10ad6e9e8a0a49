// A finished picture as the host shows it: the colour numbers of the screen the PC shows (the
// graphics framebuffer or the text screen), the palette that turns them into light, and the
// mouse cursor drawn over it by the host. Every host shows either screen at 4:3.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvora::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kMaxScreenHeight = 480;

// The 16 colours of the EGA/VGA text and graphics palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A peg the screen shows, for the marks drawn over it (peg_marks.h): its centre and radius in
// screen pixels and its colour number.
struct PegMark {
  std::int16_t x, y, radius;
  std::uint8_t color;
  bool operator==(const PegMark&) const = default;
};

enum class ShownScreen : std::uint8_t { graphics, text };

struct Frame {
  const std::uint8_t* pixels = nullptr;  // width * height colour numbers 0..15, row by row
  int width = 0;
  int height = 0;
  const std::array<std::uint32_t, 16>* palette = &kStandardPalette;
  bool cursor_visible = false;
  int cursor_x = 0;
  int cursor_y = 0;
  // Changes whenever the pixels, the palette or the cursor change.
  std::uint64_t version = 0;
  // Changes whenever the pixels or the palette change: what reads the picture looks again only
  // then, not for a move of the cursor.
  std::uint64_t picture_version = 0;
  ShownScreen screen = ShownScreen::graphics;
  // The pegs shown in the picture, found in it by the program's side; they follow the pixels,
  // so the version covers them too.
  std::span<const PegMark> marks{};
};

}  // namespace kelvora::platform
