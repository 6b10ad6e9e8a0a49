// True-colour pictures as PNG files: a palette at the fewest bits per pixel while there are at
// most 256 colours, RGB past that, and every pixel as it was when libpng reads the file back.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/png/png_file.h"
#include "tests/support/rig_harness.h"
#include "tools/icon/paint.h"
#include "tools/icon/resample.h"

namespace kelvora::platform {
namespace {

struct PngHeader {
  int bit_depth = 0;
  int colour_type = -1;
};

// The bit depth and colour type the file's header gives.
PngHeader header_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 26) return {};
  return {static_cast<unsigned char>(bytes[24]), static_cast<unsigned char>(bytes[25])};
}

// The file as libpng's own reader gives it in RGB triples, palette or not.
RgbImage read_rgb(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return {};
  return image;
}

// A picture of exactly `colours` colours (no more than its 19 x 17 pixels), neighbours
// differing; the odd width ends rows inside a byte at every packed bit depth.
RgbImage of_colours(int colours) {
  RgbImage image{19, 17, {}};
  for (int i = 0; i < image.width * image.height; ++i) {
    const int colour = i * 7 % colours;  // 7 is prime to every count below
    image.rgb.push_back(static_cast<std::uint8_t>(colour * 37));
    image.rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
    image.rgb.push_back(static_cast<std::uint8_t>(255 - colour % 200));
  }
  return image;
}

TEST(PngFile, TrueColourTakesTheSmallestFormAndKeepsEveryPixel) {
  test::ScratchDirectory scratch;
  struct Case {
    int colours, bit_depth, colour_type;
  };
  for (const Case c : {Case{1, 1, PNG_COLOR_TYPE_PALETTE},
                       {2, 1, PNG_COLOR_TYPE_PALETTE},
                       {3, 2, PNG_COLOR_TYPE_PALETTE},
                       {4, 2, PNG_COLOR_TYPE_PALETTE},
                       {5, 4, PNG_COLOR_TYPE_PALETTE},
                       {16, 4, PNG_COLOR_TYPE_PALETTE},
                       {17, 8, PNG_COLOR_TYPE_PALETTE},
                       {256, 8, PNG_COLOR_TYPE_PALETTE},
                       {257, 8, PNG_COLOR_TYPE_RGB}}) {
    SCOPED_TRACE(c.colours);
    const RgbImage picture = of_colours(c.colours);
    const std::string path = (scratch.path() / (std::to_string(c.colours) + ".png")).string();
    write_png(path, picture);
    const PngHeader header = header_of(path);
    EXPECT_EQ(header.bit_depth, c.bit_depth);
    EXPECT_EQ(header.colour_type, c.colour_type);
    const RgbImage back = read_rgb(path);
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.rgb, picture.rgb);
  }
}

TEST(PngFile, EveryIconFileIsAPaletteHoldingThePaintedPixels) {
  test::ScratchDirectory scratch;
  const IndexedImage painted = icon::icon_picture();
  for (int size : {16, 32, 48, 192, 256, 512}) {
    SCOPED_TRACE(size);
    const RgbImage icon = icon::resample(painted, size);
    const std::string path = (scratch.path() / (std::to_string(size) + ".png")).string();
    write_png(path, icon);
    EXPECT_EQ(header_of(path).colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(read_rgb(path).rgb, icon.rgb);
  }
}

TEST(PngFile, TrueColourFailuresNameTheFile) {
  test::ScratchDirectory scratch;
  const std::string missing_dir = (scratch.path() / "missing" / "a.png").string();
  try {
    write_png(missing_dir, of_colours(300));
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing_dir), std::string::npos) << e.what();
  }
  RgbImage short_one = of_colours(3);
  short_one.rgb.pop_back();
  EXPECT_THROW(write_png((scratch.path() / "short.png").string(), short_one), std::runtime_error);
}

}  // namespace
}  // namespace kelvora::platform
