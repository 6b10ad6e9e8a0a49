// The icon as a Windows icon file: the directory names each image where it lies, and each
// image is the picture bottom-up in blue, green, red, alpha, opaque, with a clear mask.
#include "tools/icon/ico_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kelvora::icon {
namespace {

using platform::RgbImage;

std::uint32_t at32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

unsigned at16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

RgbImage filled(int side, std::uint8_t red) {
  RgbImage image{side, side, {}};
  for (int i = 0; i < side * side; ++i) image.rgb.insert(image.rgb.end(), {red, 2, 3});
  return image;
}

TEST(IcoFile, TheDirectoryPointsAtEachImageInTurn) {
  const std::string ico = ico_bytes({filled(16, 1), filled(256, 2)});
  EXPECT_EQ(at16(ico, 0), 0u);
  EXPECT_EQ(at16(ico, 2), 1u);  // an icon
  EXPECT_EQ(at16(ico, 4), 2u);  // two images
  const std::size_t first = 6, second = 6 + 16;
  EXPECT_EQ(static_cast<unsigned char>(ico[first]), 16);
  EXPECT_EQ(static_cast<unsigned char>(ico[second]), 0);  // 256 is written 0
  EXPECT_EQ(at16(ico, first + 6), 32u);
  // Each image: 40 bytes of header, 4 bytes a pixel, a 1-bit mask of rows of 4-byte units.
  EXPECT_EQ(at32(ico, first + 8), 40u + 16 * 16 * 4 + 16 * 4);
  EXPECT_EQ(at32(ico, second + 8), 40u + 256 * 256 * 4 + 256 * 32);
  EXPECT_EQ(at32(ico, first + 12), 6u + 2 * 16);
  EXPECT_EQ(at32(ico, second + 12), at32(ico, first + 12) + at32(ico, first + 8));
  EXPECT_EQ(ico.size(), at32(ico, second + 12) + at32(ico, second + 8));
  // The second image's header gives its height twice over (colours, then mask).
  EXPECT_EQ(at32(ico, at32(ico, second + 12) + 8), 512u);
}

TEST(IcoFile, RowsRunBottomUpInBlueGreenRedAlpha) {
  // Top row red then green, bottom row blue then white.
  const RgbImage picture{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
  const std::string ico = ico_bytes({picture});
  const std::size_t pixels = at32(ico, 6 + 12) + 40;
  const std::string expected_rows =
      std::string("\xff\x00\x00\xff\xff\xff\xff\xff", 8) +  // the bottom row first
      std::string("\x00\x00\xff\xff\x00\xff\x00\xff", 8);
  EXPECT_EQ(ico.substr(pixels, 16), expected_rows);
  EXPECT_EQ(ico.substr(pixels + 16), std::string(8, '\0'));  // the mask: every pixel shown
}

TEST(IcoFile, AnImageThatIsNotASquareOfAtMost256IsRefused) {
  EXPECT_THROW(ico_bytes({RgbImage{2, 1, std::vector<std::uint8_t>(6)}}), std::invalid_argument);
  EXPECT_THROW(ico_bytes({filled(257, 0)}), std::invalid_argument);
}

}  // namespace
}  // namespace kelvora::icon
