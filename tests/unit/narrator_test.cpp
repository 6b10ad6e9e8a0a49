// What the narrator says over whole games on the rig: the sentences in their order, with the
// colours and ratings read back from the screen, at both screen sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "aids/words.h"
#include "screen/board.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::GameScript;

std::vector<int> secret_of(const test::RigRun& run) {
  return {run.state.secret.begin(), run.state.secret.begin() + run.state.column_count};
}

std::vector<int> first_secret(const GameScript& prefix, const std::vector<std::string>& args) {
  test::RigRun run = test::run_rig(prefix.text(), args, test::RigOptions{"\n"});
  EXPECT_EQ(run.status, 100);
  return secret_of(run);
}

int colour_not_in(const std::vector<int>& secret, const GameState& s) {
  for (int i = 0; i < s.color_count; ++i) {
    const int color = s.palette[static_cast<std::size_t>(i)];
    if (std::find(secret.begin(), secret.end(), color) == secret.end()) return color;
  }
  return -1;
}

std::string names(const std::vector<int>& colors) {
  return words::color_list(colors);
}

// Each expected sentence comes, in this order, among the others; a failure names the first
// one missing and what was said.
void expect_in_order(const std::vector<std::string>& said, const std::vector<std::string>& want) {
  auto from = said.begin();
  for (const std::string& sentence : want) {
    from = std::find(from, said.end(), sentence);
    if (from == said.end()) {
      std::string all;
      for (const std::string& s : said) all += "  " + s + "\n";
      FAIL() << "not said (in this order): \"" << sentence << "\"; said:\n" << all;
    }
    ++from;
  }
}

std::size_t times(const std::vector<std::string>& said, const std::string& sentence) {
  return static_cast<std::size_t>(std::count(said.begin(), said.end(), sentence));
}

TEST(Narrator, WordsForColoursRatingsAndPlaces) {
  EXPECT_EQ(words::color_name(platform::YELLOW), "yellow");
  EXPECT_EQ(words::color_name(platform::LIGHTMAGENTA), "light magenta");
  EXPECT_EQ(words::color_name(platform::BROWN), "empty");  // the board shows through a hole
  EXPECT_EQ(words::color_list({platform::RED, platform::BLACK}), "red, black");
  const std::pair<std::pair<int, int>, std::string> ratings[] = {
      {{2, 1}, "2 black, 1 white"}, {{0, 3}, "3 white"}, {{5, 0}, "5 black"}, {{0, 0}, "none"}};
  for (const auto& [counts, text] : ratings)
    EXPECT_EQ(words::rating(counts.first, counts.second), text);
}

// A game won on its second line, at both sizes: the introduction, the screen's words, the
// options, each pick and peg, the dialog of an unfinished line, both rated lines and the end.
TEST(Narrator, WonGameSaidInOrder) {
  for (int height : {480, 350}) {
    SCOPED_TRACE(height);
    const std::vector<std::string> args =
        height == 350 ? std::vector<std::string>{"-e", "-h8"} : std::vector<std::string>{"-h8"};
    GameScript script(height, 8);
    script.start_game();
    const std::vector<int> secret = first_secret(script, args);
    const int wrong = colour_not_in(secret, script.settings());
    script.enter(1, std::vector<int>(4, wrong)).line_complete().dialog_first(250, 200);
    script.enter(2, secret).line_complete().wait(2000).exit();
    test::RigRun run = test::run_rig(script.text(), args, test::RigOptions{"\n"});
    ASSERT_EQ(run.status, 4) << run.errors;

    const std::string wrong_name(words::color_name(wrong));
    const std::string empty_line = names({wrong, wrong, wrong, wrong, kBoardColor});
    int wrong_place = 0;
    while (script.settings().palette[static_cast<std::size_t>(wrong_place)] != wrong) ++wrong_place;
    expect_in_order(run.sentences,
                    {"Kelvora V1.1,  may 1991.",
                     "hit return to continue...",
                     "KELVORA",
                     "choose one of available colors by clicking...",
                     "palette: yellow, blue, red, black, magenta, white, cyan, green",
                     "choose options and start game with \"start game\" button",
                     "colors are unique, selected",
                     "colors may occure more than once, not selected",
                     "standard rating algorithm, selected",
                     "talvorn's rating algorithm, not selected",
                     "line 1 of 8",
                     "palette: " + wrong_name + ", " + std::to_string(wrong_place + 1) + " of 8",
                     "hole 1 of 5, " + wrong_name,
                     "hole 4 of 5, " + wrong_name,
                     "not all pegs have been defined... go ahead anyway?",
                     "buttons: go ahead, cancel",
                     "line 1: " + empty_line + ": none",
                     "line 2 of 8",
                     "line 2: " + names(secret) + ": 5 black",
                     "...that's it!",
                     "buttons: play again, exit"});
    // Said once each: the line typed on the text screen, and a colour picked again.
    EXPECT_EQ(times(run.sentences, "hit return to continue..."), 1u);
    EXPECT_EQ(times(run.sentences, "hole 1 of 5, " + wrong_name), 1u);
    EXPECT_EQ(run.sentences.back(), "buttons: play again, exit");
  }
}

// A lost game: the cheat's dialog and the secret it shows, "end game" on a line of one peg,
// the lost display with the secret read from it, and the farewell on the text screen.
TEST(Narrator, CheatAndEndGameSaidWithTheSecret) {
  GameScript script;
  script.start_game();
  const std::vector<int> secret = first_secret(script, {});
  const std::vector<int> first_peg{secret[0]};
  script.cheat().dialog_first(300, 100).wait(1500);
  script.enter(1, first_peg).end_game().dialog_first(50, 50).wait(1500).exit();
  test::RigRun run =
      test::run_rig(script.text(), std::vector<std::string>{}, test::RigOptions{"\n"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<int> one_peg{secret[0], kBoardColor, kBoardColor, kBoardColor, kBoardColor};
  expect_in_order(
      run.sentences,
      {"come on, don't cheat... you're gonna find it!", "buttons: I cheat!, ok...",
       "secret: " + names(secret), "hole 1 of 5, " + std::string(words::color_name(secret[0])),
       "do you really want to exit?", "buttons: yes, cancel",
       "line 1: " + names(one_peg) + ": 1 black", "bad luck...",
       "this is what you should have guess: " + names(secret), "buttons: play again, exit",
       "thank you for playing Kelvora, Jorvan"});
  EXPECT_EQ(times(run.sentences, "secret: " + names(secret)), 1u);
}

// The options phase says each choice that becomes selected and the refusal's dialog; "erase
// last line" goes back to the line before, which is said again as the one in play.
TEST(Narrator, OptionsAndEraseSaid) {
  GameScript script;
  script.colors_pair().algorithm_pair().dialog_ok(50, 50).start_game();
  const std::vector<int> secret = first_secret(script, {});
  const int wrong = colour_not_in(secret, script.settings());
  script.enter(1, std::vector<int>(5, wrong)).line_complete().erase_line().dialog_first(160, 80);
  test::RigRun run =
      test::run_rig(script.text(), std::vector<std::string>{}, test::RigOptions{"\n"});
  ASSERT_EQ(run.status, 100) << run.errors;
  expect_in_order(
      run.sentences,
      {"colors may occure more than once, selected",
       "talvorn's algorithm is not suitable for multilple colors", "buttons: ok", "line 1 of 12",
       "line 1: " + names(std::vector<int>(5, wrong)) + ": none", "line 2 of 12",
       "do you really want to erase the last line?", "buttons: yes, no", "line 1 of 12"});
  EXPECT_EQ(run.sentences.back(), "line 1 of 12");
}

// One `key` line for each name in `names`, separated by blanks, and a pause for the screen.
std::string keys(std::string_view names) {
  std::istringstream words{std::string(names)};
  std::string out, name;
  while (words >> name) out += "key " + name + "\n";
  return out + "wait 100\n";
}

// A game played by keys: each move of the focus says the target now under it, and a key that
// clicks says only what the click changes. The sentences from the options phase's choices on
// are exactly these, in this order.
TEST(Narrator, FocusSaidAsTheKeysMoveIt) {
  struct Step {
    std::string_view keys;
    std::vector<std::string> said;
  };
  const std::vector<Step> steps = {
      {"tab", {"choice: colors may occure more than once, not selected"}},
      {"shift+tab", {"choice: colors are unique, selected"}},
      {"shift+tab", {"button: start game"}},  // around to the last target
      {"return", {"line 1 of 12"}},
      {"right", {"hole 2 of 5, empty"}},
      {"2", {"palette: blue, 2 of 8"}},  // the pick, the focus left on its hole
      {"space", {"hole 2 of 5, blue"}},
      {"left", {"hole 1 of 5, empty"}},
      {"left", {}},  // the end of the row
      {"right", {"hole 2 of 5, blue"}},
      {"tab tab tab tab",
       {"hole 3 of 5, empty", "hole 4 of 5, empty", "hole 5 of 5, empty",
        "palette: yellow, 1 of 8"}},
      {"shift+tab shift+tab", {"hole 5 of 5, empty", "hole 4 of 5, empty"}},
      {"c", {"come on, don't cheat... you're gonna find it!", "buttons: I cheat!, ok..."}},
      {"tab", {"button: I cheat!"}},
      {"shift+tab", {"button: ok..."}},
      {"escape", {}},
      {"tab", {"hole 1 of 5, empty"}},  // from "cheat", which opened the dialog
      {"shift+tab shift+tab space",
       {"button: cheat", "button: end game", "do you really want to exit?",
        "buttons: yes, cancel"}},
      {"y", {}},  // the lost display, below
      {"tab", {"button: exit"}},
      {"tab", {"button: play again"}},
  };
  std::string script = keys("return");
  std::vector<std::string> want;
  for (const Step& step : steps) {
    script += keys(step.keys);
    want.insert(want.end(), step.said.begin(), step.said.end());
  }
  test::RigRun run = test::run_rig(script, std::vector<std::string>{}, test::RigOptions{"\n"});
  ASSERT_EQ(run.status, 100) << run.errors;
  // What the lost display says comes in with "y".
  const std::vector<std::string> lost = {
      "line 1: " + names({kBoardColor, platform::BLUE, kBoardColor, kBoardColor, kBoardColor}) +
          ": none",
      "bad luck...", "this is what you should have guess: " + names(secret_of(run)),
      "buttons: play again, exit"};
  want.insert(want.end() - 2, lost.begin(), lost.end());

  const auto from = std::find(run.sentences.begin(), run.sentences.end(),
                              "talvorn's rating algorithm, not selected");
  ASSERT_NE(from, run.sentences.end());
  EXPECT_EQ(std::vector<std::string>(from + 1, run.sentences.end()), want);
}

}  // namespace
}  // namespace kelvora
