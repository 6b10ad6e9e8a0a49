// The screen's colours as hosts hand pixels to their toolkits: 32 bits a pixel whose bytes lie
// in memory in the order red, green, blue, alpha, whatever the processor's byte order (a
// canvas's image data; the desktop toolkit's RGBA32 format). Also the cursor picture so.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/cursor.h"
#include "platform/frame.h"

namespace kelvora::platform {

// An opaque 0xRRGGBB colour as such a pixel.
constexpr std::uint32_t rgba_pixel(std::uint32_t rgb) {
  const std::uint32_t r = rgb >> 16 & 0xFFu, g = rgb >> 8 & 0xFFu, b = rgb & 0xFFu;
  if constexpr (std::endian::native == std::endian::little)
    return 0xFF000000u | b << 16 | g << 8 | r;
  else
    return r << 24 | g << 16 | b << 8 | 0xFFu;
}

constexpr std::array<std::uint32_t, 16> rgba_palette(const std::array<std::uint32_t, 16>& palette) {
  std::array<std::uint32_t, 16> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = rgba_pixel(palette[i]);
  return colors;
}

// The `count` pixels of a frame's picture from (x, y) on, along the row, into `row`.
inline void frame_row_to_rgba(const Frame& frame, const std::array<std::uint32_t, 16>& colors,
                              int x, int y, int count, std::uint32_t* row) {
  const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(y) * frame.width + x;
  for (int i = 0; i < count; ++i) row[i] = colors[source[i] & 15u];
}

// The arrow cursor, row by row; clear pixels are transparent black.
constexpr std::array<std::uint32_t, kCursorWidth * kCursorHeight> cursor_rgba() {
  std::array<std::uint32_t, kCursorWidth * kCursorHeight> image{};
  for (int y = 0; y < kCursorHeight; ++y)
    for (int x = 0; x < kCursorWidth; ++x) {
      const CursorInk ink = cursor_ink(x, y);
      image[static_cast<std::size_t>(y * kCursorWidth + x)] =
          ink == CursorInk::kBlack   ? rgba_pixel(0x000000)
          : ink == CursorInk::kWhite ? rgba_pixel(0xFFFFFF)
                                     : 0u;
    }
  return image;
}

}  // namespace kelvora::platform
