// A finished picture as the host shows it: the colour numbers of the screen the PC shows (the
// graphics framebuffer or the text screen), the palette that turns them into light, and the
// mouse cursor drawn over it by the host. Every host shows either screen at 4:3.
#pragma once

#include <array>
#include <cstdint>

namespace kelvora::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kMaxScreenHeight = 480;

// The 16 colours of the EGA/VGA text and graphics palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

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
  ShownScreen screen = ShownScreen::graphics;
};

}  // namespace kelvora::platform
