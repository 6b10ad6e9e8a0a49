// The icon's resampling: exact colours where an output pixel covers whole source pixels of one
// colour, averages in linear light where it covers several.
#include "tools/icon/resample.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace kelvora::icon {
namespace {

using platform::IndexedImage;
using platform::RgbImage;

constexpr std::uint8_t kBlack = 0, kBrown = 6, kWhite = 15, kBlue = 1;

IndexedImage square(int size, std::vector<std::uint8_t> pixels) {
  IndexedImage image;
  image.width = image.height = size;
  image.pixels = std::move(pixels);
  return image;
}

std::array<int, 3> at(const RgbImage& image, int x, int y) {
  const auto i = static_cast<std::size_t>((y * image.width + x) * 3);
  return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST(IconResample, WholeFactorsKeepEachColourExact) {
  // Reduced: each output pixel covers a 2 x 2 block of one colour.
  const RgbImage halves = resample(square(4, {kWhite, kWhite, kBlack, kBlack,  //
                                              kWhite, kWhite, kBlack, kBlack,  //
                                              kBlue, kBlue, kBrown, kBrown,    //
                                              kBlue, kBlue, kBrown, kBrown}),
                                   2);
  ASSERT_EQ(halves.width, 2);
  EXPECT_EQ(at(halves, 0, 0), (std::array{255, 255, 255}));
  EXPECT_EQ(at(halves, 1, 0), (std::array{0, 0, 0}));
  EXPECT_EQ(at(halves, 0, 1), (std::array{0, 0, 0xAA}));
  EXPECT_EQ(at(halves, 1, 1), (std::array{0xAA, 0x55, 0}));

  // Enlarged: each source pixel becomes a 2 x 2 block of its colour, without blending.
  const RgbImage doubled = resample(square(2, {kWhite, kBlack, kBlue, kBrown}), 4);
  ASSERT_EQ(doubled.rgb.size(), 4u * 4 * 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(doubled, x, y), at(halves, x / 2, y / 2)) << x << y;
}

TEST(IconResample, AveragesInLinearLight) {
  // Half black, half white is 50 % of the light: 188 in sRGB, not the 128 of a naive mean.
  const RgbImage grey = resample(square(2, {kWhite, kBlack, kBlack, kWhite}), 1);
  EXPECT_EQ(at(grey, 0, 0), (std::array{188, 188, 188}));
}

TEST(IconResample, FractionalFactorsWeighEveryPixelOnce) {
  // One colour stays that colour at every size, so the weights of each output pixel add up
  // to one however the source pixels are cut.
  const IndexedImage brown = square(128, std::vector<std::uint8_t>(128 * 128, kBrown));
  for (int size : {22, 24, 48, 200}) {
    const RgbImage out = resample(brown, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(at(out, x, y), (std::array{0xAA, 0x55, 0})) << size << ": " << x << ", " << y;
  }
}

TEST(IconResample, RefusesAPictureThatIsNotSquare) {
  IndexedImage wide;
  wide.width = 2;
  wide.height = 1;
  wide.pixels = {kBlack, kWhite};
  EXPECT_THROW(resample(wide, 1), std::invalid_argument);
}

}  // namespace
}  // namespace kelvora::icon
