// Tests of the window's sharp enlargement: every pixel against the screenshot's plain
// enlargement at whole, fractional and mixed multiples with and without bars, redrawing only
// what changed giving the same output as redrawing everything, and finding what changed.
#include "platform/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/hosts/screenshot.h"

namespace kelvora::platform {
namespace {

// A screen of random colour numbers, and the same screen in 32-bit pixels (0xRRGGBB).
struct Screen {
  // The same picture in two forms: sharp_scaled_rgb reads the colour numbers, while SharpScaler
  // draws from the 32-bit pixels.
  IndexedImage indexed;
  std::vector<std::uint32_t> pixels;

  // The same arguments give the same screen, so a failing case can be repeated. Palette entries
  // are masked to 24 bits, so their top byte is 0 and no source pixel equals kBlack or kUnset.
  Screen(int width, int height, unsigned seed) {
    indexed.width = width;
    indexed.height = height;
    std::mt19937 random(seed);
    for (auto& colour : indexed.palette) colour = random() & 0xFFFFFFu;
    indexed.pixels.resize(static_cast<std::size_t>(width) * height);
    for (auto& p : indexed.pixels) p = static_cast<std::uint8_t>(random() % 16);
    refresh();
  }
  // Must be called after any change to indexed, since pixels does not follow by itself and the
  // scaler would go on drawing the old colours.
  void refresh() {
    pixels.resize(indexed.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = indexed.palette[indexed.pixels[i]];
  }
};

// kUnset fills the output before drawing, so a bar pixel that was never written fails the
// comparison with kBlack.
constexpr std::uint32_t kBlack = 0xFF000000u, kUnset = 0x12345678u;

// The whole output drawn once: bars and picture.
std::vector<std::uint32_t> draw_all(const Screen& screen, int width, int height) {
  const PictureRect picture = picture_rect(width, height);
  SharpScaler scaler(screen.indexed.width, screen.indexed.height, picture);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, kUnset);
  // The bars go first and the draw below is given the whole output as its area, so a scaler that
  // wrote outside the picture would overwrite the bars and be noticed.
  fill_bars(out.data(), width, width, height, picture, kBlack);
  scaler.draw(screen.pixels.data(), out.data(), width, {0, 0, width, height});
  return out;
}

// Compares against sharp_scaled_rgb as the reference. One step of difference per channel is
// accepted, but at 1x and 2x the output must also equal the source pixels bit for bit.
TEST(SharpScalerTest, EveryPixelMatchesThePlainEnlargement) {
  struct Case {
    int screen_w, screen_h, out_w, out_h;
    bool exact;
  };
  const Case cases[] = {
      {64, 48, 64, 48, true},     // 1x
      {64, 48, 128, 96, true},    // 2x
      {64, 48, 96, 72, false},    // 1.5x
      {64, 40, 64, 48, false},    // the text screen: 1x across, 1.2x down
      {64, 40, 128, 96, false},   // 2x across, 2.4x down
      {64, 48, 200, 100, false},  // bars left and right
      {64, 48, 100, 200, false},  // bars above and below
      {64, 48, 256, 150, false},  // bars and a whole multiple down only
      {640, 480, 1920, 1080, false}, {640, 400, 1600, 1200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.screen_w << "x" << c.screen_h << " in " << c.out_w << "x" << c.out_h);
    const Screen screen(c.screen_w, c.screen_h, static_cast<unsigned>(c.out_w * c.out_h));
    const PictureRect picture = picture_rect(c.out_w, c.out_h);
    const std::vector<std::uint32_t> out = draw_all(screen, c.out_w, c.out_h);
    const std::vector<std::uint8_t> plain = sharp_scaled_rgb(screen.indexed, picture.w, picture.h);
    int worst = 0;
    for (int y = 0; y < c.out_h; ++y)
      for (int x = 0; x < c.out_w; ++x) {
        const std::uint32_t got = out[static_cast<std::size_t>(y) * c.out_w + x];
        const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                            y < picture.y + picture.h;
        if (!inside) {
          ASSERT_EQ(got, kBlack) << "bar at " << x << ", " << y;
          continue;
        }
        // The reference holds the picture without bars, three bytes to a pixel, so the bar offset
        // is subtracted first. With a picture 128 wide, the pixel one right of and one below its
        // corner starts at (1 * 128 + 1) * 3 = 387.
        const std::size_t at =
            (static_cast<std::size_t>(y - picture.y) * picture.w + (x - picture.x)) * 3;
        for (int channel = 0; channel < 3; ++channel) {
          // Channels 0, 1 and 2 shift by 16, 8 and 0, which matches the red, green, blue order of
          // the reference. The shift binds tighter than the mask: 0xAABBCC with channel 1 becomes
          // 0xAABB, then 0xBB.
          const int byte = static_cast<int>(got >> (16 - 8 * channel) & 0xFFu);
          worst = std::max(worst, std::abs(byte - plain[at + channel]));
        }
        if (c.exact) {
          // The half moves the lookup to the pixel's centre, away from borders between screen
          // pixels. At 2x, output columns 0 and 1 fall at 0.25 and 0.75, both in screen column 0.
          const Point p = screen_point(picture, c.screen_w, c.screen_h, x + 0.5, y + 0.5);
          ASSERT_EQ(got, screen.pixels[static_cast<std::size_t>(p.y) * c.screen_w + p.x])
              << x << ", " << y;
        }
      }
    EXPECT_LE(worst, 1);
  }
}

// Checks the area from both sides: redrawing it is enough to match a full redraw, and trimming one
// row or column from any side is not.
TEST(SharpScalerTest, RedrawingWhatChangedGivesTheWholeRedraw) {
  struct Case {
    int screen_w, screen_h, out_w, out_h;
    PixelRect change;
  };
  const Case cases[] = {
      {64, 48, 64, 48, {10, 10, 1, 1}}, {64, 48, 128, 96, {0, 0, 3, 2}},
      {64, 48, 96, 72, {63, 47, 1, 1}}, {64, 40, 128, 96, {20, 0, 7, 40}},
      {64, 48, 150, 90, {31, 5, 2, 9}}, {64, 40, 77, 61, {0, 39, 64, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.out_w << "x" << c.out_h << " change at " << c.change.x << ", " << c.change.y);
    Screen screen(c.screen_w, c.screen_h, 7);
    std::vector<std::uint32_t> out = draw_all(screen, c.out_w, c.out_h);
    const std::vector<std::uint8_t> before = screen.indexed.pixels;
    for (int y = c.change.y; y < c.change.y + c.change.h; ++y)
      for (int x = c.change.x; x < c.change.x + c.change.w; ++x) {
        auto& p = screen.indexed.pixels[static_cast<std::size_t>(y) * c.screen_w + x];
        // Adding one modulo 16 always gives a different number, with 15 wrapping to 0, so the
        // whole rectangle differs and changed_rect must return exactly c.change.
        p = static_cast<std::uint8_t>((p + 1) % 16);
      }
    screen.refresh();
    const PixelRect changed =
        changed_rect(before.data(), screen.indexed.pixels.data(), c.screen_w, c.screen_h);
    ASSERT_EQ(changed, c.change);

    SharpScaler scaler(c.screen_w, c.screen_h, picture_rect(c.out_w, c.out_h));
    const PixelRect area = scaler.output_rect(changed);
    ASSERT_FALSE(area.empty());
    // Draws over the output of the old screen, so pixels outside the area keep their old values
    // and the comparison below would reveal any that should have changed.
    scaler.draw(screen.pixels.data(), out.data(), c.out_w, area);
    EXPECT_EQ(out, draw_all(screen, c.out_w, c.out_h));
    // Nothing outside the area shows a changed pixel: a narrower redraw would miss some.
    const PixelRect narrower[] = {{area.x + 1, area.y, area.w - 1, area.h},
                                  {area.x, area.y, area.w - 1, area.h},
                                  {area.x, area.y + 1, area.w, area.h - 1},
                                  {area.x, area.y, area.w, area.h - 1}};
    // The old output has to be built again because out already holds the redrawn area. The lambda
    // works on a copy, leaving screen with its change.
    const std::vector<std::uint32_t> stale = draw_all(
        [&] {
          Screen old = screen;
          old.indexed.pixels = before;
          old.refresh();
          return old;
        }(),
        c.out_w, c.out_h);
    // Each part starts from the stale output and loses the left column, right column, top row or
    // bottom row of the area. If one still matched, that strip would have been redrawn needlessly.
    // When the area is one pixel wide or high, a part is empty and the output stays stale.
    for (const PixelRect& part : narrower) {
      std::vector<std::uint32_t> partial = stale;
      scaler.draw(screen.pixels.data(), partial.data(), c.out_w, part);
      EXPECT_NE(partial, out) << "a redraw of " << part.x << ", " << part.y << " " << part.w << "x"
                              << part.h << " is enough";
    }
  }
}

TEST(SharpScalerTest, ChangedRectSpansTheDifferingPixelsOnly) {
  const int w = 9, h = 5;
  const std::vector<std::uint8_t> before(w * h, 3);
  EXPECT_TRUE(changed_rect(before.data(), before.data(), w, h).empty());
  // Indices count row by row in a 9 by 5 screen. Index 2 * 9 + 7 = 25 is column 7, row 2, and 4 *
  // 9 + 1 = 37 is column 1, row 4; together they span columns 1 to 7 and rows 2 to 4, giving {1,
  // 2, 7, 3}.
  const std::vector<std::pair<std::vector<int>, PixelRect>> cases = {
      {{0}, {0, 0, 1, 1}},
      {{w * h - 1}, {8, 4, 1, 1}},
      {{2 * w + 7, 4 * w + 1}, {1, 2, 7, 3}},
      {{w + 4, 3 * w + 4}, {4, 1, 1, 3}},
  };
  for (const auto& [indices, expected] : cases) {
    std::vector<std::uint8_t> after = before;
    for (int i : indices) after[static_cast<std::size_t>(i)] = 4;
    EXPECT_EQ(changed_rect(before.data(), after.data(), w, h), expected) << indices[0];
  }
}

// Areas are clipped to the screen before being enlarged. Column 64 is one past the last, so
// nothing is left there. The rectangle from -5 with size 6 reaches only screen pixel 0, 0, which
// covers 2 by 2 output pixels at 2x.
TEST(SharpScalerTest, NothingOffTheScreenIsRedrawn) {
  const SharpScaler scaler(64, 48, picture_rect(128, 96));
  EXPECT_TRUE(scaler.output_rect({}).empty());
  EXPECT_TRUE(scaler.output_rect({64, 0, 5, 5}).empty());
  EXPECT_EQ(scaler.output_rect({-5, -5, 6, 6}), (PixelRect{0, 0, 2, 2}));
}

}  // namespace
}  // namespace kelvora::platform
