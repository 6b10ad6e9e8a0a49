// The keyboard play on the rig: whole games by keys alone, the focus as the keys and the
// screens move it, the clicks the keys make (one a press query, queued through the cheat's
// second and a tune), and keys that mean nothing doing nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::GameScript;
using test::RigRun;

// One `key` line for each name in `names`, separated by blanks.
std::string keys(std::string_view names) {
  std::istringstream words{std::string(names)};
  std::string out, name;
  while (words >> name) out += "key " + name + "\n";
  return out;
}

// The introduction answered with Return, then the options phase.
const std::string kToOptions = keys("return") + "wait 100\n";
// ... and the game started from the keyboard.
const std::string kToLine = kToOptions + keys("return") + "wait 100\n";

RigRun run(const std::string& script, const std::vector<std::string>& args = {}) {
  return test::run_rig(script, args);
}

bool has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

std::string focus_is(std::string_view name) {
  return "\"focus\": \"" + std::string(name) + "\"";
}

// The digit key of a colour: its place in the default palette, from 1.
std::string digit_of(int color) {
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i] == color) return std::to_string((i + 1) % 10);
  return "none";
}

// Enters `colors` on the current line from the keyboard, each with its digit and Space,
// moving right between the holes.
std::string enter_by_keys(const std::vector<int>& colors) {
  std::string out;
  for (std::size_t i = 0; i < colors.size(); ++i)
    out += keys(digit_of(colors[i]) + " space" + (i + 1 < colors.size() ? " right" : ""));
  return out;
}

// The tones a run played, without their times: the keys take their own time.
std::vector<double> frequencies(const RigRun& r) {
  std::vector<double> out;
  for (const platform::ToneChange& t : r.tones) out.push_back(t.hz);
  return out;
}

std::vector<int> secret_of(const RigRun& r) {
  return {r.state.secret.begin(), r.state.secret.begin() + r.state.column_count};
}

// A game won by keys alone ends on the screen the same game by mouse ends on: the same secret
// from the same start, the same pegs, the same ratings, the same won display.
TEST(KeyPlay, AWholeGameByKeysEndsAsTheSameGameByMouse) {
  for (int height : {480, 350}) {
    const std::vector<std::string> args =
        height == 350 ? std::vector<std::string>{"-e"} : std::vector<std::string>{};
    const RigRun started = run(kToLine, args);
    ASSERT_EQ(started.status, 100) << started.errors;
    const std::vector<int> secret = secret_of(started);
    std::vector<int> wrong(5, secret[0] == 14 ? 1 : 14);

    std::string by_keys = kToLine + enter_by_keys(wrong) + keys("return") + "wait 100\n";
    by_keys += enter_by_keys(secret) + keys("return") + "wait 3000\nshot won\n";
    const RigRun keyed = run(by_keys + keys("e"), args);

    GameScript mouse(height);
    mouse.line(kToOptions).start_game().wait(100).enter(1, wrong).line_complete().wait(100);
    mouse.enter(2, secret).line_complete().wait(3000).shot("won").exit();
    const RigRun clicked = run(mouse.text(), args);

    EXPECT_EQ(keyed.status, 4) << keyed.errors;
    EXPECT_EQ(clicked.status, 4) << clicked.errors;
    EXPECT_EQ(secret_of(keyed), secret);
    EXPECT_EQ(secret_of(clicked), secret);
    EXPECT_EQ(keyed.shots.at("won").pixels, clicked.shots.at("won").pixels) << height;
    EXPECT_EQ(frequencies(keyed), frequencies(clicked)) << height;  // the same beeps and tune
  }
}

// Where the focus is after each step: where it starts on each screen, Tab and Shift+Tab
// around the screen's targets, Left and Right along the line's holes, and back to the target
// that opened a dialog once it has gone.
TEST(KeyPlay, WhereTheFocusGoes) {
  struct Case {
    const char* name;
    std::string script;
    const char* focus;
  };
  const Case cases[] = {
      {"options phase start", kToOptions, "unique_colors"},
      {"tab", kToOptions + keys("tab tab tab"), "talvorn_rating"},
      {"tab to the button", kToOptions + keys("tab tab tab tab"), "start_game_button"},
      {"tab wraps", kToOptions + keys("tab tab tab tab tab"), "unique_colors"},
      {"shift+tab wraps", kToOptions + keys("shift+tab"), "start_game_button"},
      {"a refused toggle's dialog", kToOptions + keys("tab space tab tab space") + "wait 100\n",
       "dialog 1"},
      {"back after it",
       kToOptions + keys("tab space tab tab space") + "wait 100\n" + keys("return"),
       "talvorn_rating"},
      {"left/right only in a game", kToOptions + keys("right"), "unique_colors"},
      {"line start", kToLine, "hole 1"},
      {"left stops", kToLine + keys("left"), "hole 1"},
      {"right stops", kToLine + keys("right right right right right right"), "hole 5"},
      {"tab to the palette", kToLine + keys("right right right right tab"), "palette 1"},
      {"the buttons before the holes", kToLine + keys("shift+tab shift+tab"), "end_game_button"},
      {"tab wraps in a game", kToLine + keys("shift+tab tab"), "hole 1"},
      {"left back to the last hole", kToLine + keys("right right tab tab tab tab left"), "hole 5"},
      {"a digit leaves the focus", kToLine + keys("right 4"), "hole 2"},
      {"a dialog starts on its pointer", kToLine + keys("c") + "wait 100\n", "dialog 2"},
      {"tab in a dialog", kToLine + keys("c") + "wait 100\n" + keys("tab"), "dialog 1"},
      {"back on the opener", kToLine + keys("c") + "wait 100\n" + keys("escape"), "cheat_button"},
      {"the opener of return", kToLine + keys("right right return") + "wait 100\n" + keys("escape"),
       "line_complete_button"},
      {"and left from there",
       kToLine + keys("right right return") + "wait 100\n" + keys("escape left"), "hole 3"},
      {"a new line", kToLine + keys("right return") + "wait 100\n" + keys("g") + "wait 100\n",
       "hole 1"},
      {"erase refused",
       kToLine + keys("return") + "wait 100\n" + keys("g") + "wait 100\n" +
           keys("shift+tab shift+tab shift+tab shift+tab space") + "wait 100\n" + keys("n") +
           "wait 100\n",
       "erase_line_button"},
      {"after erase last line",
       kToLine + keys("return") + "wait 100\n" + keys("g") + "wait 100\n" +
           keys("right shift+tab shift+tab shift+tab shift+tab shift+tab space") + "wait 100\n" +
           keys("y") + "wait 100\n",
       "hole 1"},
      {"the end display",
       kToLine + keys("shift+tab shift+tab space") + "wait 100\n" + keys("y") + "wait 3000\n",
       "play_again_button"},
  };
  for (const Case& c : cases) {
    const RigRun r = run(c.script + "dump state\n");
    ASSERT_EQ(r.status, 100) << c.name << ": " << r.errors;
    EXPECT_TRUE(has(r.dumps.at("state"), focus_is(c.focus)))
        << c.name << ": " << r.dumps.at("state");
  }
}

// Keys pressed while the program does not ask for clicks wait their turn, and each is a click
// of its own: through the second in which "cheat" shows the secret (a digit or Down, then
// Space, between the same two queries; Left first, from the cheat button the dialog left the
// focus on), and through the lost game's tune.
TEST(KeyPlay, KeysQueuedThroughTheCheatsSecondAndATuneAreEachAClick) {
  const RigRun cheat =
      run(kToLine + keys("c") + "wait 100\n" + keys("i") +
          keys("left 3 space right 4 space right down space") + "wait 1500\ndump after\n");
  ASSERT_EQ(cheat.status, 100) << cheat.errors;
  EXPECT_EQ(cheat.state.guess[0], platform::RED);
  EXPECT_EQ(cheat.state.guess[1], platform::BLACK);
  EXPECT_EQ(cheat.state.guess[2], platform::MAGENTA);  // the colour after black
  EXPECT_TRUE(has(cheat.dumps.at("after"), focus_is("hole 3")));

  // "end game", yes, and Return during the tune: "play again" once it is over.
  const RigRun tune = run(kToLine + keys("shift+tab shift+tab space") + "wait 100\n" +
                          keys("y return") + "wait 3000\ndump after\n");
  ASSERT_EQ(tune.status, 100) << tune.errors;
  EXPECT_TRUE(has(tune.dumps.at("after"), "\"screen\": \"options_phase\""))
      << tune.dumps.at("after");
  EXPECT_EQ(tune.state.end_requested, 0);
}

// The palette's keys: a digit picks its colour (0 the tenth), Up and Down the one before and
// after the colour picked, stopping at the ends; a digit past the colours offered does nothing.
TEST(KeyPlay, ThePalettesKeys) {
  struct Case {
    const char* keys;
    int colors;
    int selected;
  };
  const Case cases[] = {
      {"0", 10, platform::LIGHTGREEN}, {"9", 10, platform::LIGHTMAGENTA},
      {"9", 8, platform::YELLOW},      {"3 up", 8, platform::BLUE},
      {"3 down", 8, platform::BLACK},  {"1 up", 8, platform::YELLOW},
      {"8 down", 8, platform::GREEN},  {"1 down down down", 8, platform::BLACK},
  };
  for (const Case& c : cases) {
    const RigRun r = run(kToLine + keys(c.keys) + "wait 10\n", {"-c" + std::to_string(c.colors)});
    ASSERT_EQ(r.status, 100) << c.keys << ": " << r.errors;
    EXPECT_EQ(r.state.selected_color, c.selected) << c.keys << " with " << c.colors << " colours";
  }
}

// Keys mixed with mouse clicks: a colour picked with the mouse goes where Space puts it, and
// the keys' clicks are not merged with the mouse's.
TEST(KeyPlay, KeysMixedWithMouseClicks) {
  GameScript script;
  script.line(kToLine).pick(platform::CYAN).line(keys("right space")).pick(platform::BLUE);
  script.hole(1, 0).line(keys("right right space"));
  const RigRun r = run(script.text() + "wait 10\n");
  ASSERT_EQ(r.status, 100) << r.errors;
  EXPECT_EQ(r.state.guess[0], platform::BLUE);
  EXPECT_EQ(r.state.guess[1], platform::CYAN);
  EXPECT_EQ(r.state.guess[3], platform::BLUE);
}

// A key with no meaning on the screen shown does nothing: no click, so no beep, no dialog, no
// peg; held keys repeat what one does (Space on a hole places the same peg again, no beep).
TEST(KeyPlay, KeysWithNoMeaningDoNothing) {
  const std::string options_keys = keys("left right up down 3 escape backspace x f1 f2 f3");
  const std::string line_keys = keys("escape backspace x e 9 0 f1 f2 f3 space space space");
  const RigRun quiet = run(kToLine + "dump line\n");
  const RigRun keyed = run(kToOptions + options_keys + "wait 10\ndump options\n" + keys("return") +
                           "wait 100\n" + line_keys + "wait 10\ndump line\n");
  ASSERT_EQ(keyed.status, 100) << keyed.errors;
  EXPECT_TRUE(has(keyed.dumps.at("options"), focus_is("unique_colors")));
  EXPECT_TRUE(has(keyed.dumps.at("options"), "\"dialog\": null"));
  EXPECT_TRUE(has(keyed.dumps.at("line"), "\"dialog\": null"));
  EXPECT_EQ(keyed.state.multiple_colors, quiet.state.multiple_colors);
  EXPECT_EQ(keyed.state.talvorn_rating, quiet.state.talvorn_rating);
  // Space three times on the first hole, with the colour the line starts with: no beep.
  EXPECT_EQ(keyed.state.guess[0], quiet.state.selected_color);
  EXPECT_EQ(keyed.state.guess[1], NO_COLOR);
  EXPECT_EQ(frequencies(keyed), frequencies(quiet));
}

// The letters: the first letter of a button's label clicks it where no other live button's
// label starts with it, on every screen (as the keys table lists them).
TEST(KeyPlay, FirstLettersClickTheirButtons) {
  struct Case {
    const char* name;
    std::string script;
    const char* expect;
  };
  const Case cases[] = {
      {"s starts the game", kToOptions + keys("s") + "wait 100\n", "\"screen\": \"line\""},
      {"l is line complete", kToLine + keys("l") + "wait 100\n", "\"label\":\"go ahead\""},
      {"n is new game", kToLine + keys("n") + "wait 100\n", "\"box\":{\"left\":150,\"top\":200"},
      {"c is cheat", kToLine + keys("c") + "wait 100\n", "\"label\":\"I cheat!\""},
      {"e is two buttons in a game", kToLine + keys("e") + "wait 100\n", "\"dialog\": null"},
      {"y answers yes", kToLine + keys("n") + "wait 100\n" + keys("y") + "wait 100\n",
       "\"screen\": \"options_phase\""},
      {"n answers no", kToLine + keys("n") + "wait 100\n" + keys("n") + "wait 100\n",
       "\"screen\": \"line\""},
      {"o is ok...", kToLine + keys("c") + "wait 100\n" + keys("o") + "wait 100\n",
       "\"screen\": \"line\""},
      {"p plays again",
       kToLine + keys("shift+tab shift+tab space") + "wait 100\n" + keys("y") + "wait 3000\n" +
           keys("p") + "wait 100\n",
       "\"screen\": \"options_phase\""},
  };
  for (const Case& c : cases) {
    const RigRun r = run(c.script + "dump state\n");
    ASSERT_EQ(r.status, 100) << c.name << ": " << r.errors;
    EXPECT_TRUE(has(r.dumps.at("state"), c.expect)) << c.name << ": " << r.dumps.at("state");
  }
  // e on the end display is "exit".
  const RigRun exited = run(kToLine + keys("shift+tab shift+tab space") + "wait 100\n" + keys("y") +
                            "wait 3000\n" + keys("e"));
  EXPECT_EQ(exited.status, 0) << exited.errors;
}

}  // namespace
}  // namespace kelvora
