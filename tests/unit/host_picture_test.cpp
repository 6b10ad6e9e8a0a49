// Tests of what every host shares: where the picture goes in an output of any size and how
// pixels map between the two, the colours and the cursor as hosts hand them over, and the
// pointer's buttons turned into the driver's.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/buttons.h"
#include "platform/picture_rect.h"
#include "platform/rgba.h"

namespace kelvora::platform {
namespace {

// Checks the arithmetic between an output of any size and the 640-wide screen drawn in it, then
// the conversions of pixels and buttons. picture_rect comes first: its rectangle is the input to
// whole_multiples, output_point and screen_point, so an error there shows up in the later tests
// too. Hand-worked cases pin exact values, while sweeps over many sizes check the rules that hold
// between them. The colour tests compare bytes in memory rather than numbers, and the button test
// drives a real MouseDriver and reads its press counts back.
TEST(PictureRectTest, TheLargestCentredFourByThreeRectangleFitsEveryOutput) {
  const std::array<std::array<int, 6>, 5> cases = {{
      // output w, h -> x, y, w, h
      {640, 480, 0, 0, 640, 480},
      {1920, 1080, 240, 0, 1440, 1080},
      {800, 1000, 0, 200, 800, 600},
      {1, 1, 0, 0, 1, 1},
      {3, 100, 0, 49, 3, 2},
  }};
  for (const auto& [w, h, x, y, pw, ph] : cases)
    EXPECT_EQ(picture_rect(w, h), (PictureRect{x, y, pw, ph})) << w << " x " << h;

  // The steps of 7 and 11 mix odd and even sizes, so the leftover space is sometimes odd and the
  // 4:3 division often leaves a remainder.
  for (int w = 4; w <= 700; w += 7)
    for (int h = 3; h <= 600; h += 11) {
      PictureRect r = picture_rect(w, h);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
      ASSERT_TRUE(r.w == w || r.h == h) << w << " x " << h;  // it touches two sides
      // Rounding the height by under one pixel shifts r.h * 4 by less than 4, and rounding the
      // width shifts r.w * 3 by less than 3, hence the tolerance.
      ASSERT_LE(std::abs(r.w * 3 - r.h * 4), 4) << w << " x " << h;
      ASSERT_LE(std::abs((w - r.w) - 2 * r.x), 1);  // centred
      ASSERT_LE(std::abs((h - r.h) - 2 * r.y), 1);
    }
}

TEST(PictureRectTest, WholeMultiplesAreTheLargestThatFitEachWay) {
  EXPECT_EQ(whole_multiples(picture_rect(1920, 1080), 640, 480), (Point{2, 2}));
  EXPECT_EQ(whole_multiples(picture_rect(1920, 1080), 640, 350), (Point{2, 3}));
  EXPECT_EQ(whole_multiples(picture_rect(1279, 959), 640, 480), (Point{1, 1}));
  // 320 / 640 would round down to 0, so the result is held at 1.
  EXPECT_EQ(whole_multiples(picture_rect(320, 240), 640, 480), (Point{1, 1}));  // smaller
}

TEST(PictureRectTest, EveryScreenPixelMapsBackToItselfAndTheBarsClampToTheEdge) {
  for (auto [w, h, screen_h] : std::array<std::array<int, 3>, 5>{{{640, 480, 480},
                                                                  {1920, 1080, 480},
                                                                  {1000, 700, 350},
                                                                  {333, 250, 480},
                                                                  {2561, 1440, 350}}}) {
    PictureRect r = picture_rect(w, h);
    for (int y = 0; y < screen_h; ++y)
      for (int x = 0; x < 640; ++x) {
        // At 333 x 250 there are fewer output pixels than screen pixels, so the round trip works
        // only because output points carry fractions; whole numbers would merge neighbouring
        // columns.
        OutputPoint at = output_point(r, 640, screen_h, x, y);
        ASSERT_EQ(screen_point(r, 640, screen_h, at.x, at.y), (Point{x, y}))
            << w << " x " << h << " at " << x << ", " << y;
      }
    EXPECT_EQ(screen_point(r, 640, screen_h, 0, 0), (Point{0, 0}));
    // Half a pixel in from the far corner is the middle of the last output pixel. At 1920 x 1080
    // that is x = 1919.5, in the bar right of the picture's edge at 1680, and it still gives
    // column 639.
    EXPECT_EQ(screen_point(r, 640, screen_h, w - 0.5, h - 0.5), (Point{639, screen_h - 1}));
  }
}

// Copies the pixel's storage instead of shifting its value, so the expected byte order is the same
// on little-endian and big-endian machines.
std::array<std::uint8_t, 4> bytes_of(std::uint32_t pixel) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &pixel, 4);
  return bytes;
}

TEST(RgbaTest, PixelsLieInMemoryAsRedGreenBlueAlpha) {
  EXPECT_EQ(bytes_of(rgba_pixel(0x123456)), (std::array<std::uint8_t, 4>{0x12, 0x34, 0x56, 0xFF}));

  const auto colors = rgba_palette(kStandardPalette);
  // 31 is 0x1F, whose low four bits are 15, which is why the last pixel is compared with
  // colors[15].
  const std::uint8_t pixels[] = {0, 4, 14, 31};  // only the low four bits choose
  Frame frame;
  frame.pixels = pixels;
  frame.width = 4;
  frame.height = 1;
  std::array<std::uint32_t, 4> row{};
  frame_row_to_rgba(frame, colors, 0, 0, 4, row.data());
  EXPECT_EQ(bytes_of(row[0]), (std::array<std::uint8_t, 4>{0, 0, 0, 0xFF}));
  EXPECT_EQ(bytes_of(row[1]), (std::array<std::uint8_t, 4>{0xAA, 0, 0, 0xFF}));
  EXPECT_EQ(bytes_of(row[2]), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0x55, 0xFF}));
  EXPECT_EQ(row[3], colors[15]);
  std::array<std::uint32_t, 2> middle{};  // a part of the row
  // Starts at column 1 of row 0 and converts 2 pixels. The output is filled from its own
  // beginning, so middle[0] holds the frame's pixel 1.
  frame_row_to_rgba(frame, colors, 1, 0, 2, middle.data());
  EXPECT_EQ(middle, (std::array<std::uint32_t, 2>{row[1], row[2]}));
}

TEST(RgbaTest, TheCursorIsOpaqueWhereInkedAndClearElsewhere) {
  // constexpr makes the build fail if the cursor image can no longer be computed at compile time.
  constexpr auto image = cursor_rgba();
  auto at = [&](int x, int y) { return bytes_of(image[y * kCursorWidth + x]); };
  EXPECT_EQ(at(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0xFF}));  // the tip: outline
  EXPECT_EQ(at(1, 2), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
  // Only alpha is compared for a clear pixel; its colour bytes are left open.
  EXPECT_EQ(at(kCursorWidth - 1, 0)[3], 0);
  EXPECT_EQ(at(0, kCursorHeight - 1)[3], 0);
}

TEST(ButtonsTest, WindowSystemNumbersAndHeldSetsBecomeDriverButtons) {
  EXPECT_EQ(driver_button(1), MouseDriver::kLeft);
  EXPECT_EQ(driver_button(2), MouseDriver::kMiddle);
  EXPECT_EQ(driver_button(3), MouseDriver::kRight);
  EXPECT_EQ(driver_button(4), 0);  // a wheel or side button

  MouseDriver mouse;
  mouse.call({0, 0, 0, 0});
  hold_buttons(mouse, MouseDriver::kLeft | MouseDriver::kMiddle);
  // Each call passes the whole set held, not one event: here left is released, middle stays down
  // and right is newly pressed.
  hold_buttons(mouse, MouseDriver::kMiddle | MouseDriver::kRight);
  hold_buttons(mouse, MouseDriver::kMiddle | MouseDriver::kRight);  // no change, no press
  EXPECT_EQ(mouse.buttons_held(), MouseDriver::kMiddle | MouseDriver::kRight);
  // Function 5 reports a button's presses in BX, with index 0 for left, 1 for right and 2 for
  // middle. Middle is in all three sets yet counts once, since only a change from up to down is a
  // press.
  for (auto [index, presses] : std::array<std::array<int, 2>, 3>{{{0, 1}, {1, 1}, {2, 1}}})
    EXPECT_EQ(mouse.call({5, index, 0, 0}).bx, presses) << "button " << index;
}

}  // namespace
}  // namespace kelvora::platform
