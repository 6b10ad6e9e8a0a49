// IndexedImage, a picture of 16-colour numbers with the palette that shows them, and its PNG
// file form: written as a 4-bit palette PNG so that reading it back gives the same colour
// numbers and palette exactly. RgbImage, a true-colour picture, written in the smallest
// lossless form: a palette PNG of the fewest bits per pixel (1, 2, 4 or 8) that number its
// colours when it has at most 256, an 8-bit RGB PNG otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace kelvora::platform {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height colour numbers 0..15, row by row
  std::array<std::uint32_t, 16> palette = kStandardPalette;

  bool operator==(const IndexedImage&) const = default;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height red, green, blue triples, row by row
};

// The picture of a frame, without the cursor.
IndexedImage image_of(const Frame& frame);

// Each throws std::runtime_error naming the file when it cannot be written or read, or when
// the file read is not a palette PNG of at most 16 colours.
void write_png(const std::string& path, const IndexedImage& image);
void write_png(const std::string& path, const RgbImage& image);
IndexedImage read_png(const std::string& path);
// The PNG file form of a picture, for a writer that handles the file itself.
std::vector<std::uint8_t> png_bytes(const IndexedImage& image);

}  // namespace kelvora::platform
