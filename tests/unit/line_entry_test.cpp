// Line entry's hit tests on a 640 x 480 screen with 12 lines and 5 pegs: which clicks place a
// peg, pick a colour, or beep. Every test is strict: a click on an outline is outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::GameScript;

// Beeps heard after "start game", counted from the tone log (14 changes a beep).
int beeps_after_start(const test::RigRun& run, std::int64_t start_ms) {
  int changes = 0;
  for (const platform::ToneChange& t : run.tones)
    if (t.ms >= start_ms && t.hz > 32.9 && t.hz < 33.1) ++changes;
  return changes / 7;
}

struct Click {
  int x, y;
  int beeps;
  int guess[5];  // -2: not looked at
  int selected;  // -2: not looked at
};

TEST(LineEntry, HitTestsOnTheBoardAndThePanel) {
  const Click clicks[] = {
      {158, 40, 0, {14, -1, -1, -1, -1}, 14},  // hole 1, line 1
      {165, 40, 0, {14, -1, -1, -1, -1}, 14},  // 7 from the centre: inside
      {166, 40, 1, {-1, -1, -1, -1, -1}, 14},  // 8 from the centre: outside
      {158, 33, 0, {14, -1, -1, -1, -1}, 14},  // band 32 < y < 48
      {158, 32, 1, {-1, -1, -1, -1, -1}, 14},
      {158, 48, 1, {-1, -1, -1, -1, -1}, 14},
      {158, 76, 1, {-1, -1, -1, -1, -1}, 14},  // line 2 is not the current line
      {50, 40, 1, {-1, -1, -1, -1, -1}, 14},   // the rating area
      {173, 40, 1, {-1, -1, -1, -1, -1}, 14},  // between two holes
      {278, 47, 0, {-1, -1, -1, -1, 14}, 14},  // the last hole
      {319, 40, 1, {-1, -1, -1, -1, -1}, 14},  // x = 319 is the board side
      {411, 90, 0, {-2}, 1},                   // the blue disc
      {411, 83, 0, {-2}, 1},                   // 81 < y < 99; the colour just above
      {411, 81, 1, {-2}, 14},                  // outside the row, above the buttons
      {411, 82, 0, {-2}, 0},                   // the pixel above is the disc's black rim
      {397, 90, 1, {-2}, 8},                   // the grey gap: grey selected, refused
      {402, 90, 0, {-2}, 0},                   // a disc's black rim: black is offered
      {322, 90, 0, {-2}, 3},                   // the cyan frame: cyan offered (7 colours on)
      {320, 90, 1, {-2}, 8},                   // x = 320 is the panel side: panel grey
      {636, 90, 0, {-2}, 0},                   // the black strip right of the panel
      {638, 90, 1, {-2}, 7},                   // the light grey border: not offered
      {359, 167, 1, {-2}, 14},                 // "line complete" outline column
      {410, 155, 1, {-2}, 14},                 // its top outline row
      {410, 180, 1, {-2}, 14},                 // its bottom outline row
      {550, 267, 1, {-2}, 14},                 // "start game" during a game
      {480, 167, 1, {-2}, 14},                 // between the two columns
      {410, 190, 1, {-2}, 14},                 // between two rows
      {410, 330, 1, {-2}, 14},                 // the message area
  };
  for (const Click& k : clicks) {
    GameScript script;
    script.start_game().wait(100).dump("started").click(k.x, k.y).wait(100);
    test::RigRun run = test::run_rig(script.text(), std::vector<std::string>{});
    std::string where = std::to_string(k.x) + "," + std::to_string(k.y);
    ASSERT_EQ(run.status, 100) << where;
    // The options phase is over when the click comes.
    ASSERT_NE(run.dumps.at("started").find("\"current_line\": 1"), std::string::npos) << where;
    EXPECT_EQ(beeps_after_start(run, 100), k.beeps) << where;
    if (k.guess[0] != -2) {
      for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(run.state.guess[static_cast<std::size_t>(c)], k.guess[c]) << where;
      }
    }
    if (k.selected != -2) {
      EXPECT_EQ(run.state.selected_color, k.selected) << where;
    }
  }
}

}  // namespace
}  // namespace kelvora
