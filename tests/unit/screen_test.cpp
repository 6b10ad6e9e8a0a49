// Pixel facts of the board, the panel and the push buttons.
#include <gtest/gtest.h>

#include <vector>

#include "devices/push_button.h"
#include "screen/board.h"
#include "screen/panel.h"
#include "tests/support/context_fixture.h"

namespace kelvora {
namespace {

using test::ContextFixture;

// Copies the whole frame, one byte per pixel, so that two moments can be compared with ==; a
// pointer into the live screen would change with the next drawing. The size follows the screen's
// height, so a 480-line frame never equals a 350-line one.
std::vector<std::uint8_t> screen_of(const Context& c) {
  const std::uint8_t* p = c.gr.pixels();
  return {p, p + platform::kScreenWidth * c.gr.height()};
}

// The selected colour is set before the panel is drawn, because the draw calls are given nothing
// but the context. The drawing colour starts at 0, which lets a test check afterwards that it was
// left at 0.
void draw_start_screen(Context& c) {
  c.gr.setcolor(0);
  c.state.selected_color = c.state.palette[0];
  draw_screen_border(c);
  draw_board(c);
  draw_control_panel(c);
}

TEST(Board, BorderFrameAndPanelEdges) {
  ContextFixture f;
  draw_start_screen(f.c);
  const platform::Graphics& gr = f.c.gr;
  struct Pixel {
    int x, y, color;
  };
  // Row 200 crosses the board's left edge as brown at 6, black at 7 and 8, brown at 9, and its
  // right edge as the mirror image: 6 pairs with 313 and 9 with 310, both adding up to 319. The
  // panel's pairs, such as 319 with 634 and 322 with 631, add up to 953.
  const Pixel pixels[] = {
      {0, 0, 0},     {1, 1, 7},     {638, 1, 7},   {638, 478, 7}, {1, 478, 7},   {2, 2, 0},
      {639, 479, 0}, {5, 200, 0},   {6, 200, 6},   {7, 200, 0},   {8, 200, 0},   {9, 200, 6},
      {314, 200, 0}, {313, 200, 6}, {312, 200, 0}, {311, 200, 0}, {310, 200, 6}, {100, 4, 0},
      {100, 5, 6},   {100, 6, 0},   {100, 7, 0},   {100, 8, 6},   {100, 475, 0}, {319, 200, 3},
      {320, 200, 8}, {321, 200, 8}, {322, 200, 3}, {323, 200, 8}, {634, 200, 3}, {633, 200, 8},
      {631, 200, 3}, {630, 200, 8}, {315, 200, 0}, {318, 200, 0}, {635, 200, 0}, {636, 200, 0},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(gr.getpixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(Board, EmptyHolesAreBlackRingsOnBrown) {
  ContextFixture f;
  draw_start_screen(f.c);
  clear_all_pegs(f.c);
  const platform::Graphics& gr = f.c.gr;
  for (int line = 0; line < 12; ++line) {
    // The lines are 36 pixels apart, so the twelfth lies at 40 + 36 * 11 = 436.
    const int y = 40 + 36 * line;
    // The guess holes are 30 apart. Brown in the middle, black at distance 8 and brown again at 9
    // tell an empty ring from a filled peg.
    for (int x : {158, 188, 218, 248, 278}) {
      EXPECT_EQ(gr.getpixel(x, y), 6);
      EXPECT_EQ(gr.getpixel(x - 8, y), 0);
      EXPECT_EQ(gr.getpixel(x + 8, y), 0);
      EXPECT_EQ(gr.getpixel(x, y - 8), 0);
      EXPECT_EQ(gr.getpixel(x + 9, y), 6);
    }
    // The rating holes are 18 apart, with a radius of 4.
    for (int x : {50, 68, 86, 104, 122}) {
      EXPECT_EQ(gr.getpixel(x, y), 6);
      EXPECT_EQ(gr.getpixel(x - 4, y), 0);
      EXPECT_EQ(gr.getpixel(x, y + 4), 0);
    }
  }
  EXPECT_EQ(f.c.gr.getcolor(), 0);
}

// Erasing means drawing the same shape again in the board's brown, 6, so both drawings must cover
// the same pixels and spare the rings of the holes. A fresh fixture for each column count and
// height keeps one layout's leftovers out of the next.
TEST(Board, PegThenHoleAndMarkerShownThenErasedLeaveNoTrace) {
  for (int columns = 3; columns <= 8; ++columns) {
    for (int height : {480, 350}) {
      ContextFixture f(height, 12, columns);
      draw_start_screen(f.c);
      clear_all_pegs(f.c);
      // Taken after clear_all_pegs, so the empty rings are part of what has to come back.
      const std::vector<std::uint8_t> before = screen_of(f.c);
      f.c.state.current_line = 5;
      // Colour 63 reads back from the screen as 15, which is what the tips are checked for.
      draw_line_marker(f.c, 63);
      EXPECT_NE(screen_of(f.c), before);
      // The tips point at the first and last holes, two radii from their centres.
      const Layout& l = f.c.layout;
      const int y = line_y(l, 5);
      EXPECT_EQ(f.c.gr.getpixel(guess_peg_x(l, 0) - 2 * l.peg_radius, y), 15);
      EXPECT_EQ(f.c.gr.getpixel(guess_peg_x(l, columns - 1) + 2 * l.peg_radius, y), 15);
      draw_line_marker(f.c, 6);
      EXPECT_EQ(screen_of(f.c), before) << columns << " columns, " << height;

      // draw_guess_peg is told only the colour and finds its place through the state, so the
      // state's own field is the loop counter. It ends at `columns`, one past the last hole, and
      // must start from 0 again for the erasing pass.
      for (f.c.state.column_index = 0; f.c.state.column_index < columns; ++f.c.state.column_index)
        draw_guess_peg(f.c, 14);
      for (f.c.state.rating_slot = 0; f.c.state.rating_slot < columns; ++f.c.state.rating_slot)
        draw_rating_peg(f.c, 15);
      EXPECT_EQ(f.c.gr.getpixel(guess_peg_x(l, 0), y), 14);
      for (f.c.state.column_index = 0; f.c.state.column_index < columns; ++f.c.state.column_index)
        draw_guess_peg(f.c, 6);
      for (f.c.state.rating_slot = 0; f.c.state.rating_slot < columns; ++f.c.state.rating_slot)
        draw_rating_peg(f.c, 6);
      EXPECT_EQ(screen_of(f.c), before) << columns << " columns, " << height;
    }
  }
}

// The shadow is the button's rectangle moved by 3: it ends at 461 + 3 = 464 and 180 + 3 = 183. The
// strips are checked from 4 pixels past the left and top edges, 359 + 4 = 363 and 155 + 4 = 159.
TEST(Buttons, ShadowFaceAndLabelPoint) {
  ContextFixture f;
  f.c.gr.setcolor(0);
  const ButtonRect rect = ButtonRect::from_bounds(359, 155, 461, 180);
  draw_button(f.pc, rect, "line complete", kButtonFace);
  const platform::Graphics& gr = f.c.gr;
  for (int y = 159; y <= 183; ++y)
    for (int x = 462; x <= 464; ++x) EXPECT_EQ(gr.getpixel(x, y), 3) << x << "," << y;
  for (int x = 363; x <= 464; ++x)
    for (int y = 181; y <= 183; ++y) EXPECT_EQ(gr.getpixel(x, y), 3) << x << "," << y;
  EXPECT_EQ(gr.getpixel(465, 170), 0);
  EXPECT_EQ(gr.getpixel(400, 184), 0);
  EXPECT_EQ(gr.getpixel(359, 170), 3);  // outline
  EXPECT_EQ(gr.getpixel(365, 158), 8);  // face 56 shows as 8
  // The label's ink is centred on (410, 166).
  int left = 640, right = -1, top = 480, bottom = -1;
  // Only the inside is searched, because the outline has the label's colour 3 as well. The bounds
  // start crossed over, so a face with no ink leaves left greater than right and stops at the
  // assertion.
  for (int y = 156; y < 180; ++y)
    for (int x = 360; x < 461; ++x)
      if (gr.getpixel(x, y) == 3) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_LE(left, right);
  EXPECT_NEAR((left + right) / 2.0, 410, 1.5);
  EXPECT_NEAR((top + bottom) / 2.0, 166, 2.5);
  EXPECT_EQ(gr.getcolor(), 0);
}

TEST(Buttons, PressShowsTheReleasedFaceInColor56) {
  ContextFixture f;
  f.c.gr.setcolor(0);
  const ButtonRect rect = ButtonRect::from_bounds(230, 260, 290, 285);
  draw_button(f.pc, rect, "I cheat!", 4);
  EXPECT_EQ(f.c.gr.getpixel(235, 263), 4);
  // Row 270 just right of the face, which ends at 290: the three shadow pixels have to look the
  // same once the button is let go.
  const std::vector<std::uint8_t> shadow_before = [&] {
    std::vector<std::uint8_t> v;
    for (int x = 291; x <= 293; ++x)
      v.push_back(static_cast<std::uint8_t>(f.c.gr.getpixel(x, 270)));
    return v;
  }();
  // Right button held after the left is let go keeps the face pressed.
  f.host.press_at(0, platform::MouseDriver::kRight);
  // press_button has to go on waiting until this release, so the clock cannot be short of 30'000
  // when it returns.
  f.host.release_at(30'000, platform::MouseDriver::kRight);
  press_button(f.pc, rect, "I cheat!", kButtonPressed);
  EXPECT_GE(f.host.clock, 30'000);
  // The button was drawn with face 4 but comes back in 56, which reads as 8.
  EXPECT_EQ(f.c.gr.getpixel(235, 263), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.c.gr.getpixel(291 + i, 270), shadow_before[i]);
  EXPECT_EQ(f.c.gr.getcolor(), 0);
}

TEST(Palette, MarkUnmarkAndRefusal) {
  ContextFixture f;
  draw_start_screen(f.c);
  const platform::Graphics& gr = f.c.gr;
  const int x = palette_disc_x(f.c, 0);  // yellow, at 383
  EXPECT_EQ(x, 383);
  // An unmarked disc has radius 8, with a black rim at 9 and the panel's 8 further out; marking
  // widens the disc to 12 and the rim to 13.
  EXPECT_EQ(gr.getpixel(x + 8, 90), 14);
  EXPECT_EQ(gr.getpixel(x + 9, 90), 0);
  EXPECT_EQ(gr.getpixel(x + 12, 90), 8);
  const std::vector<std::uint8_t> unmarked = screen_of(f.c);

  mark_palette_entry(f.c, 14);
  EXPECT_EQ(f.c.state.selected_index, 0);
  EXPECT_EQ(gr.getpixel(x + 12, 90), 14);
  EXPECT_EQ(gr.getpixel(x + 13, 90), 0);
  EXPECT_EQ(gr.getpixel(x, 90 - 13), 0);
  EXPECT_EQ(gr.getpixel(x + 14, 90), 8);
  const std::vector<std::uint8_t> marked = screen_of(f.c);
  // Marking the entry that is already marked must not change a pixel.
  mark_palette_entry(f.c, 14);
  EXPECT_EQ(screen_of(f.c), marked);

  // A colour not offered is refused: one error beep, nothing drawn, the index kept.
  const std::size_t tones = f.host.tones.size();
  // 8 is not among the palette's colours. The one beep adds 14 tone changes to the host's record.
  mark_palette_entry(f.c, 8);
  EXPECT_EQ(screen_of(f.c), marked);
  EXPECT_EQ(f.host.tones.size(), tones + 14);
  EXPECT_EQ(f.c.state.selected_index, 0);

  // No colour is passed, so the entry to unmark has to come from the context, which the refusal
  // must have left alone.
  unmark_palette_entry(f.c);
  EXPECT_EQ(screen_of(f.c), unmarked);
  mark_palette_entry(f.c, 0);  // black is palette entry 3
  EXPECT_EQ(f.c.state.selected_index, 3);
  EXPECT_EQ(gr.getcolor(), 0);
}

// Neighbouring discs are 28 apart and the row is centred on 481, so the first lies at 481 - 14 *
// (colours - 1): 355 for ten, 453 for three, 383 for eight.
TEST(Palette, DiscPositions) {
  struct Case {
    int colors, first, last;
  };
  for (Case k : {Case{10, 355, 607}, Case{3, 453, 509}, Case{8, 383, 579}}) {
    ContextFixture f(480, 12, 5, k.colors);
    EXPECT_EQ(palette_disc_x(f.c, 0), k.first);
    EXPECT_EQ(palette_disc_x(f.c, k.colors - 1), k.last);
  }
}

}  // namespace
}  // namespace kelvora
