// The painted icon reads as a whole at every size it is made at: its pegs in the middle, the
// same edge on all four sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/icon/paint.h"
#include "tools/icon/resample.h"

namespace kelvora::icon {
namespace {

using platform::RgbImage;
using Colour = std::array<double, 3>;

Colour at(const RgbImage& image, int x, int y) {
  const auto i = static_cast<std::size_t>((y * image.width + x) * 3);
  return {double(image.rgb[i]), double(image.rgb[i + 1]), double(image.rgb[i + 2])};
}

// How far a colour is from every mix of black and the board's colour: the board, its edge
// and their blends are near 0, the pegs far.
double off_board(const Colour& c, const Colour& board) {
  double along = 0, length = 0;
  for (std::size_t k = 0; k < 3; ++k) along += c[k] * board[k], length += board[k] * board[k];
  const double t = std::clamp(along / length, 0.0, 1.0);
  double distance = 0;
  for (std::size_t k = 0; k < 3; ++k) distance += std::pow(c[k] - t * board[k], 2);
  return std::sqrt(distance);
}

TEST(IconPicture, PegsInTheMiddleAndOneEdgeAllRoundAtEverySize) {
  const platform::IndexedImage picture = icon_picture();
  ASSERT_EQ(picture.width, kPictureSide);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 192, 256, 512}) {
    SCOPED_TRACE(size);
    const RgbImage icon = resample(picture, size);
    const Colour board = at(icon, size / 2, size / 2);  // between the pegs
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (off_board(at(icon, x, y), board) > 40) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no pegs";
    const int slack = 1 + size / 100;
    EXPECT_LE(std::abs(left - (size - 1 - right)), slack)
        << "pegs from " << left << " to " << right;
    EXPECT_LE(std::abs(top - (size - 1 - bottom)), slack)
        << "pegs from " << top << " to " << bottom;
    EXPECT_GT(left, size / 8) << "the pegs reach the edge";

    // The outermost row or column of each side, on average.
    std::array<Colour, 4> sides{};
    for (int i = 0; i < size; ++i) {
      const std::array<Colour, 4> edge = {at(icon, i, 0), at(icon, i, size - 1), at(icon, 0, i),
                                          at(icon, size - 1, i)};
      for (std::size_t side = 0; side < 4; ++side)
        for (std::size_t k = 0; k < 3; ++k) sides[side][k] += edge[side][k] / size;
    }
    for (std::size_t side = 1; side < 4; ++side)
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(sides[side][k], sides[0][k], 2.0) << "side " << side << ", channel " << k;
  }
}

}  // namespace
}  // namespace kelvora::icon
