// compute_layout against the layout values at 640 x 480 and 640 x 350, and the button hit
// zones against the drawn buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/context_fixture.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::ContextFixture;
using test::pixel;

// Compares layout figures with literal tables, then with the running program's picture. The first
// three tests build a context for a given screen height, line count and column count and read its
// layout directly. The last one takes only a starting point from the layout: it traces the
// button's outline in a screenshot, then presses one pixel to either side of each edge, each press
// in a run of its own, and reads the face colour to learn whether the press hit. The tables hold
// their rectangles as Bounds, which expect_rect compares with a button's polygon.
struct Bounds {
  int left, top, right, bottom;
};

// Reads each side through the accessors, then the polygon itself: points holds x, y pairs, so
// indices 8 and 9 are the fifth point, which has to return to the left top corner. The name only
// labels a failure, as several buttons go through here in one pass.
void expect_rect(const ButtonRect& r, Bounds b, const char* name) {
  EXPECT_EQ(r.left(), b.left) << name;
  EXPECT_EQ(r.top(), b.top) << name;
  EXPECT_EQ(r.right(), b.right) << name;
  EXPECT_EQ(r.bottom(), b.bottom) << name;
  EXPECT_EQ(r.points[8], b.left) << name;  // closed outline
  EXPECT_EQ(r.points[9], b.top) << name;
}

TEST(Layout, DefaultSettingsAtBothScreenSizes) {
  struct Expected {
    int height;
    Bounds board, panel, message;
    int first_line_y, line_spacing;
    // These are floats because they scale with the largest row number, not with the height: the
    // value at 350 lines is the one at 480 times 349 / 479. For title_y that is 60 * 349 / 479 =
    // 43.716, for reveal_y 460 * 349 / 479 = 335.157.
    float title_y, palette_y, multiple_radio_y, algorithm_radio_y, failed_text_y, solved_text_y,
        secret_row_y, hint_line1_y, hint_line2_y, reveal_y;
    // Buttons keep their height of 25 on both screens and only their bottom edge is scaled. A
    // bottom of 180 becomes 180 * 349 / 479 = 131.1, cut to 131, and the top follows as 131 - 25 =
    // 106.
    Bounds line_complete, erase_line, new_game, end_game, cheat, start_game, play_again, exit;
  };
  // Horizontal values are the same in both rows, since both screens are 640 wide. The board and
  // the panel end 5 above the screen height (475 and 345), and the message area ends 6 above that
  // (469 and 339).
  const Expected cases[] = {
      {480,
       {5, 4, 314, 475},
       {319, 4, 634, 475},
       {329, 299, 629, 469},
       40,
       36,
       60.0f,
       90.0f,
       330.0f,
       380.0f,
       340.0f,
       360.0f,
       390.0f,
       420.0f,
       440.0f,
       460.0f,
       {359, 155, 461, 180},
       {501, 155, 599, 180},
       {359, 205, 461, 230},
       {501, 205, 599, 230},
       {359, 255, 461, 280},
       {501, 255, 599, 280},
       {359, 420, 461, 445},
       {501, 420, 599, 445}},
      {350,
       {5, 4, 314, 345},
       {319, 4, 634, 345},
       {329, 212, 629, 339},
       30,
       26,
       43.716f,
       65.574f,
       240.438f,
       276.868f,
       247.724f,
       262.296f,
       284.154f,
       306.013f,
       320.585f,
       335.157f,
       {359, 106, 461, 131},
       {501, 106, 599, 131},
       {359, 142, 461, 167},
       {501, 142, 599, 167},
       {359, 179, 461, 204},
       {501, 179, 599, 204},
       {359, 299, 461, 324},
       {501, 299, 599, 324}},
  };
  for (const Expected& e : cases) {
    // Only the height is given, so the fixture's own line and column counts apply. The line
    // figures 40 and 36 are those of the 12-line row in the line count test below.
    ContextFixture f(e.height);
    const Layout& l = f.c.layout;
    SCOPED_TRACE(e.height);
    EXPECT_EQ(l.board_left, e.board.left);
    EXPECT_EQ(l.board_top, e.board.top);
    EXPECT_EQ(l.board_right, e.board.right);
    EXPECT_EQ(l.board_bottom, e.board.bottom);
    EXPECT_EQ(l.panel_left, e.panel.left);
    EXPECT_EQ(l.panel_top, e.panel.top);
    EXPECT_EQ(l.panel_right, e.panel.right);
    EXPECT_EQ(l.panel_bottom, e.panel.bottom);
    EXPECT_EQ(l.message_left, e.message.left);
    EXPECT_EQ(l.message_top, e.message.top);
    EXPECT_EQ(l.message_right, e.message.right);
    EXPECT_EQ(l.message_bottom, e.message.bottom);
    // Literals instead of table fields, because these three x positions must not change with the
    // height.
    EXPECT_EQ(l.panel_center_x, 481);
    EXPECT_EQ(l.first_peg_x, 158);
    EXPECT_EQ(l.rating_x, 50);
    EXPECT_EQ(l.first_line_y, e.first_line_y);
    EXPECT_EQ(l.line_spacing, e.line_spacing);
    // The table gives three decimals, so half a unit of the last one is the most that rounding can
    // account for.
    const float tolerance = 0.0005f;
    EXPECT_NEAR(l.title_y, e.title_y, tolerance);
    EXPECT_NEAR(l.palette_y, e.palette_y, tolerance);
    EXPECT_NEAR(l.multiple_radio_y, e.multiple_radio_y, tolerance);
    EXPECT_NEAR(l.algorithm_radio_y, e.algorithm_radio_y, tolerance);
    EXPECT_NEAR(l.failed_text_y, e.failed_text_y, tolerance);
    EXPECT_NEAR(l.solved_text_y, e.solved_text_y, tolerance);
    EXPECT_NEAR(l.secret_row_y, e.secret_row_y, tolerance);
    EXPECT_NEAR(l.hint_line1_y, e.hint_line1_y, tolerance);
    EXPECT_NEAR(l.hint_line2_y, e.hint_line2_y, tolerance);
    EXPECT_NEAR(l.reveal_y, e.reveal_y, tolerance);
    expect_rect(l.line_complete_button, e.line_complete, "line complete");
    expect_rect(l.erase_line_button, e.erase_line, "erase last line");
    expect_rect(l.new_game_button, e.new_game, "new game");
    expect_rect(l.end_game_button, e.end_game, "end game");
    expect_rect(l.cheat_button, e.cheat, "cheat");
    expect_rect(l.start_game_button, e.start_game, "start game");
    expect_rect(l.play_again_button, e.play_again, "play again");
    expect_rect(l.exit_button, e.exit, "exit");
  }
}

TEST(Layout, ValuesThatDependOnTheColumnCount) {
  struct Row {
    int columns, peg_spacing, peg_radius, rating_spacing, rating_radius, secret_spacing, secret_x0;
  };
  // The spacings fit a fixed width divided by the column count and cut to a whole number: 154 for
  // pegs, 91 for ratings, 189 for the secret row. Five columns give 30, 18 and 37. secret_x0
  // centres the row on x = 481: with 4 columns the row spans 3 * 47 = 141, half of it cut to 70,
  // and 481 - 70 = 411.
  const Row rows[] = {{3, 51, 13, 30, 7, 63, 418}, {4, 38, 10, 22, 6, 47, 411},
                      {5, 30, 8, 18, 4, 37, 407},  {6, 25, 6, 15, 3, 31, 404},
                      {7, 22, 5, 13, 3, 27, 400},  {8, 19, 5, 11, 3, 23, 401}};
  // One table serves both heights, so a horizontal value that came to depend on the height would
  // fail here.
  for (int height : {480, 350}) {
    for (const Row& r : rows) {
      ContextFixture f(height, 12, r.columns);
      const Layout& l = f.c.layout;
      SCOPED_TRACE(testing::Message() << height << " lines, " << r.columns << " columns");
      EXPECT_EQ(l.peg_spacing, r.peg_spacing);
      EXPECT_EQ(l.peg_radius, r.peg_radius);
      EXPECT_EQ(l.rating_spacing, r.rating_spacing);
      EXPECT_EQ(l.rating_radius, r.rating_radius);
      EXPECT_EQ(l.secret_spacing, r.secret_spacing);
      EXPECT_EQ(l.secret_x0, r.secret_x0);
    }
  }
}

TEST(Layout, ValuesThatDependOnTheLineCount) {
  struct Row {
    int lines, first_480, spacing_480, first_350, spacing_350;
  };
  // Spacing is the board's height divided by one more than the line count, cut to a whole number,
  // and the first line lies one spacing below the board's top at 4. For 12 lines at 480: 471 / 13
  // gives 36 and 4 + 36 = 40; at 350: 341 / 13 gives 26 and 4 + 26 = 30.
  const Row rows[] = {
      {8, 56, 52, 41, 37}, {12, 40, 36, 30, 26}, {20, 26, 22, 20, 16}, {30, 19, 15, 15, 11}};
  for (const Row& r : rows) {
    ContextFixture vga(480, r.lines), ega(350, r.lines);
    EXPECT_EQ(vga.c.layout.first_line_y, r.first_480) << r.lines;
    EXPECT_EQ(vga.c.layout.line_spacing, r.spacing_480) << r.lines;
    EXPECT_EQ(ega.c.layout.first_line_y, r.first_350) << r.lines;
    EXPECT_EQ(ega.c.layout.line_spacing, r.spacing_350) << r.lines;
  }
}

// A button's outline as drawn: from a point of its face, the first pixel in each direction
// that is not the face colour.
struct Outline {
  // These are the outline's own columns and rows, so the face runs from left + 1 to right - 1 and
  // from top + 1 to bottom - 1.
  int left, top, right, bottom;
};

// Walks along one row and one column only, and each walk ends at the first other colour. The start
// must therefore lie on a face that an outline encloses, with no caption pixel on that row or
// column, or the result is too small.
Outline outline_around(const platform::IndexedImage& shot, int x, int y) {
  const int face = pixel(shot, x, y);
  Outline o{x, y, x, y};
  while (pixel(shot, o.left, y) == face) --o.left;
  while (pixel(shot, o.right, y) == face) ++o.right;
  while (pixel(shot, x, o.top) == face) --o.top;
  while (pixel(shot, x, o.bottom) == face) ++o.bottom;
  return o;
}

// Every button's hit zone against the picture: a press just inside each side of the drawn
// outline shows the pressed face, a press on the outline (at 640 x 350 below the bottom row,
// which the zone takes in) does not.
TEST(Layout, ButtonHitZonesAgainstTheDrawnOutlines) {
  for (int height : {480, 350}) {
    SCOPED_TRACE(height);
    // The script's height and the program's screen have to agree, since the script's clicks are
    // placed by its own layout; "-e" brings the program to the 350-line screen.
    const std::vector<std::string> args =
        height == 350 ? std::vector<std::string>{"-e"} : std::vector<std::string>{};
    // Each later script is a copy of the previous one carried further, so the three stop at the
    // options, line entry and end screens, where the buttons of the table below are shown.
    test::GameScript options(height);
    options.wait(10);
    test::GameScript entry = options;
    entry.start_game().wait(10);
    test::GameScript end = entry;
    end.end_game().dialog_first(50, 50).wait(2000);
    const Layout& l = options.layout();
    struct Button {
      const char* name;
      // Refers to one of the three scripts above, which must outlive the table and stay unchanged
      // while it is used.
      const test::GameScript& screen;
      ButtonRect rect;
    };
    const Button buttons[] = {{"start game", options, l.start_game_button},
                              {"line complete", entry, l.line_complete_button},
                              {"erase last line", entry, l.erase_line_button},
                              {"new game", entry, l.new_game_button},
                              {"end game", entry, l.end_game_button},
                              {"cheat", entry, l.cheat_button},
                              {"play again", end, l.play_again_button},
                              {"exit", end, l.exit_button}};
    for (const Button& b : buttons) {
      SCOPED_TRACE(b.name);
      // A copy, so that the screenshot command does not end up in the script that the probes start
      // from.
      test::GameScript shown = b.screen;
      shown.shot("screen");
      // Kept by value, because the run that holds the picture is gone after this statement.
      const platform::IndexedImage screen = test::run_rig(shown.text(), args).shots.at("screen");
      // Three pixels in from the corner, the walks pass close to the left and top edges, away from
      // a caption in the middle of the face.
      const Outline o = outline_around(screen, b.rect.left() + 3, b.rect.top() + 3);
      // Confirms that the walks to the left and down stopped at the outline's colour and not at
      // something drawn on the face. It is fatal because the probe positions below are computed
      // from these edges.
      ASSERT_EQ(pixel(screen, o.left, o.top + 3), 3);
      ASSERT_EQ(pixel(screen, o.left + 3, o.bottom), 3);
      const int mid_x = (o.left + o.right) / 2, mid_y = (o.top + o.bottom) / 2;
      // For a bottom outline at 180 on the 480-line screen the last hit is row 179; for one at 131
      // on the 350-line screen it is row 131 itself.
      const int last_row = height == 480 ? o.bottom - 1 : o.bottom;
      struct Probe {
        const char* where;
        int x, y;
        bool hit;
      };
      // Two probes one pixel apart fix each edge exactly. For an outline from 359 to 461, x = 360
      // and 460 must hit while 359 and 461 must not.
      const Probe probes[] = {{"left inside", o.left + 1, mid_y, true},
                              {"left outline", o.left, mid_y, false},
                              {"right inside", o.right - 1, mid_y, true},
                              {"right outline", o.right, mid_y, false},
                              {"top inside", mid_x, o.top + 1, true},
                              {"top outline", mid_x, o.top, false},
                              {"bottom inside", mid_x, last_row, true},
                              {"bottom outside", mid_x, last_row + 1, false}};
      for (const Probe& p : probes) {
        test::GameScript pressed = b.screen;
        // The picture is taken while the button is still held, as the pressed face is what tells a
        // hit; the release comes only afterwards.
        pressed.line("press " + std::to_string(p.x) + " " + std::to_string(p.y))
            .wait(50)
            .shot("pressed")
            .line("release");
        // A new run for each probe keeps one press from changing the screen for the next. With the
        // outline pictures this makes 2 * 8 * 9 = 144 runs.
        test::RigRun run = test::run_rig(pressed.text(), args);
        // Sampled near the corner, clear of the caption, where the face has a single colour: 11
        // when the press was taken, 8 when it was not.
        const int face = pixel(run.shots.at("pressed"), o.left + 2, o.top + 2);
        EXPECT_EQ(face, p.hit ? 11 : 8) << p.where << " at " << p.x << "," << p.y;
      }
    }
  }
}

}  // namespace
}  // namespace kelvora
