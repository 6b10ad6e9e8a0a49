// Whole games on the rig: winning, losing, every command with its dialog answered both ways,
// the options phase and its refusals, the starting choices, and play again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/commands.h"
#include "rules/options_phase.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::GameScript;
using test::pixel;

// Script and arguments describe the same game twice, and the tests that read pixels rely on the
// two agreeing: GameScript(350) goes with -e, a second argument of 8 with -h8, a third of 8 with
// -v8. Positions come from script.layout() or script.geometry() and are looked up in the screens
// of the run.
test::RigRun play(const GameScript& script, const std::vector<std::string>& args) {
  return test::run_rig(script.text(), args);
}

constexpr std::string_view kFarewell = "thank you for playing Kelvora, Jorvan\n";

std::vector<int> secret_of(const test::RigRun& run) {
  return {run.state.secret.begin(), run.state.secret.begin() + run.state.column_count};
}

// The secret of the first game: the same script up to "start game", run once beforehand.
std::vector<int> first_secret(const GameScript& prefix, const std::vector<std::string>& args) {
  // Relies on the rig choosing the same secret whenever the script up to "start game" and the
  // arguments are the same. A caller must therefore pass the arguments of its later run and put
  // every click of the options phase into the prefix.
  test::RigRun run = play(prefix, args);
  // Status 100 is what a run gives when its script is used up before the game ends; 0 or 4 here
  // would mean that the game was already over.
  EXPECT_EQ(run.status, 100);
  return secret_of(run);
}

// A colour of the palette that the secret does not hold.
int colour_not_in(const std::vector<int>& secret, const GameState& s) {
  // Only the first color_count entries of the palette are in play. When the secret uses them all
  // there is nothing to return but -1, so callers need fewer distinct colours in the secret than
  // in the palette; the eight-of-eight game below takes a fixed colour instead.
  for (int i = 0; i < s.color_count; ++i) {
    int color = s.palette[static_cast<std::size_t>(i)];
    if (std::find(secret.begin(), secret.end(), color) == secret.end()) return color;
  }
  return -1;
}

TEST(Game, WonOnTheLastLine) {
  GameScript script(480, 8);
  script.start_game();
  const std::vector<int> secret = first_secret(script, {"-h8"});
  const int wrong = colour_not_in(secret, script.settings());
  for (int n = 1; n <= 7; ++n) script.enter(n, std::vector<int>(5, wrong)).line_complete();
  script.enter(8, secret).line_complete().wait(2000).shot("won").exit();
  test::RigRun run = play(script, {"-h8"});
  // The status tells the outcome: 4 for a won game, 0 for a lost one. The farewell belongs to a
  // loss, so here neither the console nor the text screen may hold it.
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.console.find("thank you"), std::string::npos);
  EXPECT_EQ(run.text_rows[0], "");
  EXPECT_EQ(run.state.solved, 1);
  EXPECT_TRUE(test::matches_golden(run.shots.at("won"), "won-display"));
  // Five black rating pegs on line 8.
  const Layout& l = script.layout();
  for (int s = 0; s < 5; ++s)
    EXPECT_EQ(pixel(run.final_screen, rating_peg_x(l, s), line_y(l, 8)), 0);
}

TEST(Game, LostWithTheSecretShownThenFarewell) {
  for (int height : {480, 350}) {
    GameScript script(height, 8, 8, 8);
    std::vector<std::string> args = {"-h8", "-v8"};
    if (height == 350) args.push_back("-e");
    script.start_game();
    const std::vector<int> secret = first_secret(script, args);
    // Eight distinct colours of eight: every line is all one colour, never the secret.
    for (int n = 1; n <= 8; ++n) script.enter(n, std::vector<int>(8, 14)).line_complete();
    script.wait(1000).shot("lost").exit();
    test::RigRun run = play(script, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.console.ends_with(kFarewell));
    EXPECT_EQ(run.text_rows[0] + '\n', kFarewell);  // on the text screen, now cleared
    EXPECT_EQ(run.text_rows[1], "");
    EXPECT_TRUE(test::matches_golden(run.last_shown, "farewell-text-screen"));
    const Layout& l = script.layout();
    // The screen keeps the low four bits of a colour, so each secret colour is masked with 15
    // before it is compared with a pixel.
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(pixel(run.shots.at("lost"), secret_peg_x(l, p), static_cast<int>(l.secret_row_y)),
                secret[static_cast<std::size_t>(p)] & 15);
    EXPECT_TRUE(test::matches_golden(run.shots.at("lost"),
                                     height == 480 ? "lost-8-pegs" : "lost-8-pegs-ega"));
  }
}

TEST(Game, EndGameOnTheSecretWinsAndOnAPartialLineLoses) {
  GameScript prefix;
  prefix.start_game();
  const std::vector<int> secret = first_secret(prefix, {});

  GameScript won = prefix;
  // The full line is not confirmed with line_complete(); confirming "end game" has to rate it, and
  // status 4 shows that it counted as a win.
  won.enter(1, secret).end_game().dialog_first(50, 50).wait(2000).exit();
  EXPECT_EQ(play(won, {}).status, 4);

  GameScript lost = prefix;
  lost.pick(secret[0]).hole(1, 0).end_game().dialog_first(50, 50).wait(1000).exit();
  test::RigRun run = play(lost, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.console.ends_with(kFarewell));
  // The half-entered line was rated first: one black peg on line 1.
  EXPECT_EQ(pixel(run.final_screen, 50, 40), 0);
  EXPECT_EQ(pixel(run.final_screen, 68, 40), 6);
}

TEST(Game, NewGameConfirmedAndRefused) {
  GameScript script;
  script.start_game().enter(1, {1, 4, 14}).new_game();
  GameScript refused = script;
  refused.dialog_second(150, 200).dump("after");
  test::RigRun kept = play(refused, {});
  EXPECT_EQ(kept.status, 100);
  EXPECT_EQ(kept.state.current_line, 1);
  EXPECT_EQ(kept.state.guess[0], 1);
  EXPECT_EQ(kept.state.guess[2], 14);
  EXPECT_EQ(kept.state.guess[3], NO_COLOR);
  EXPECT_EQ(pixel(kept.final_screen, 218, 40), 14);

  script.dialog_first(150, 200).shot("options").start_game().wait(10).shot("line1");
  test::RigRun fresh = play(script, {});
  EXPECT_EQ(fresh.status, 100);
  EXPECT_EQ(fresh.state.current_line, 1);
  EXPECT_EQ(fresh.state.guess[0], NO_COLOR);
  // Neither display: the options panel is back, the pegs are gone, no secret in the area.
  EXPECT_EQ(pixel(fresh.shots.at("line1"), 158, 40), 6);
  EXPECT_EQ(pixel(fresh.shots.at("line1"), 218, 40), 6);
  EXPECT_EQ(pixel(fresh.shots.at("options"), 364, 313), 15);  // unique colours marked
}

TEST(Game, EraseLastLineOnLineThreeAndOnLineOne) {
  GameScript script;
  script.start_game();
  const std::vector<int> secret = first_secret(script, {});
  const int wrong = colour_not_in(secret, script.settings());
  // On line 1 the confirmation is followed by one error beep: putting the confirmation off by
  // five seconds puts the beep off by as much, and "no" has none. The log starts with the
  // start-up beep.
  std::vector<std::vector<platform::ToneChange>> logs;
  for (int delay : {0, 5000}) {
    GameScript on_one = script;
    // The wait sits between opening the dialog and answering it, so only what follows the answer
    // may move in the log.
    on_one.erase_line().wait(delay).dialog_first(160, 80).wait(100).dump("d");
    test::RigRun run = play(on_one, {});
    EXPECT_EQ(run.state.current_line, 1);
    logs.push_back(run.tones);
  }
  ASSERT_EQ(logs[0].size(), 28u);
  ASSERT_EQ(logs[1].size(), 28u);
  // Four comparisons for each change: the start-up beep is the same in both logs, the second beep
  // comes exactly 5000 ms later in the delayed log, and within one log the second beep repeats the
  // first in pitch and in spacing. For the spacing, times are taken from the first change of each
  // half.
  for (std::size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(logs[1][i], logs[0][i]);
    EXPECT_EQ(logs[1][14 + i].ms, logs[0][14 + i].ms + 5000);
    EXPECT_EQ(logs[0][14 + i].hz, logs[0][i].hz);
    EXPECT_EQ(logs[0][14 + i].ms - logs[0][14].ms, logs[0][i].ms - logs[0][0].ms);
  }
  GameScript refused = script;
  refused.erase_line().dialog_second(160, 80).wait(100).dump("d");
  EXPECT_EQ(play(refused, {}).tones.size(), 14u);

  script.enter(1, std::vector<int>(5, wrong)).line_complete();
  script.enter(2, std::vector<int>(5, wrong)).line_complete();
  script.pick(wrong).hole(3, 0).erase_line().dialog_first(160, 80).wait(10).shot("erased");
  test::RigRun run = play(script, {});
  EXPECT_EQ(run.status, 100);
  EXPECT_EQ(run.state.current_line, 2);
  const platform::IndexedImage& shot = run.shots.at("erased");
  EXPECT_EQ(pixel(shot, 158, 40), wrong & 15);  // line 1 untouched
  EXPECT_EQ(pixel(shot, 158, 76), 6);           // line 2 emptied
  EXPECT_EQ(pixel(shot, 50, 76), 6);            // with its rating
  EXPECT_EQ(pixel(shot, 158, 112), 6);          // line 3 emptied
  EXPECT_EQ(pixel(shot, 142, 76), 15);          // the marker on line 2
  EXPECT_EQ(pixel(shot, 142, 112), 6);
}

TEST(Game, CheatShowsTheSecretForOneSecondThenLeavesNoTrace) {
  for (int height : {480, 350}) {
    SCOPED_TRACE(height);
    const std::vector<std::string> args =
        height == 350 ? std::vector<std::string>{"-e", "-v8"} : std::vector<std::string>{"-v8"};
    GameScript script(height, 12, 8);
    script.start_game().wait(10).shot("before");
    const std::vector<int> secret = first_secret(script, args);
    // The shots fall 500 ms and 1500 ms after the confirmation: one inside the second during which
    // the secret is shown, one after it.
    script.cheat().dialog_first(300, 100).wait(500).shot("shown").wait(1000).shot("gone");
    test::RigRun run = play(script, args);
    EXPECT_EQ(run.status, 100);
    for (int p = 0; p < 8; ++p) {
      const int x = reveal_peg_x(script.geometry(), p), y = reveal_peg_y(script.geometry());
      EXPECT_EQ(pixel(run.shots.at("shown"), x, y), secret[static_cast<std::size_t>(p)] & 15);
    }
    // At 640 x 350 the row covers the message area's bottom outline; it must come back too.
    EXPECT_EQ(run.shots.at("gone"), run.shots.at("before"));
  }
  // A pick made during the second is acted on afterwards.
  GameScript script;
  script.start_game();
  const std::vector<int> secret = first_secret(script, {});
  script.cheat().dialog_first(300, 100).wait(500).pick(secret[0]).wait(1000).dump("d");
  EXPECT_EQ(play(script, {}).state.selected_color, secret[0]);
}

TEST(Game, AClickDuringTheTuneIsActedOnByTheNextQuery) {
  GameScript script(480, 8);
  script.start_game();
  const std::vector<int> secret = first_secret(script, {"-h8"});
  script.enter(1, secret).line_complete().exit();  // "exit" clicked during the win tune
  test::RigRun run = play(script, {"-h8"});
  // A lost click would leave the script used up with the game still open, and the run would end
  // with 100 instead of 4.
  EXPECT_EQ(run.status, 4);
}

TEST(Game, EveryTwoButtonDialogBothWaysLeavesTheScreenAsItWas) {
  struct Dialog {
    const char* golden;
    int x, y;
    GameScript& (GameScript::*open)();
  };
  const Dialog dialogs[] = {{"dialog-line-complete", 250, 200, &GameScript::line_complete},
                            {"dialog-erase-line", 160, 80, &GameScript::erase_line},
                            {"dialog-new-game", 150, 200, &GameScript::new_game},
                            {"dialog-cheat", 300, 100, &GameScript::cheat},
                            {"dialog-end-game", 50, 50, &GameScript::end_game}};
  for (const Dialog& d : dialogs) {
    GameScript script;
    script.start_game().pick(1).hole(1, 1).wait(10).shot("before");
    (script.*d.open)().shot("dialog");
    // A press without moving the mouse lands on the second button, where the dialog put it.
    script.line("press").line("release").wait(10).shot("after");
    test::RigRun run = play(script, {});
    EXPECT_EQ(run.status, 100) << d.golden;
    EXPECT_TRUE(test::matches_golden(run.shots.at("dialog"), d.golden));
    EXPECT_EQ(run.shots.at("after"), run.shots.at("before")) << d.golden;
    EXPECT_EQ(run.state.current_line, 1) << d.golden;
    EXPECT_EQ(run.state.guess[1], 1) << d.golden;
    EXPECT_EQ(run.state.end_requested, 0) << d.golden;
  }
  // The first buttons: "go ahead" accepts the half line; "yes" to end game ends it.
  GameScript go_ahead;
  go_ahead.start_game().line_complete().dialog_first(250, 200).dump("d");
  test::RigRun accepted = play(go_ahead, {});
  EXPECT_EQ(accepted.state.current_line, 2);
}

TEST(Game, OptionsPhaseSwitchesAndRefusals) {
  GameScript script;
  script.wait(10).shot("options");
  // Each call switches one pair of options to its other side, and a dump follows each step: the
  // rating goes on while colours are unique, off again with repeated colours, and cannot be
  // switched on as long as they repeat.
  script.algorithm_pair().dump("talvorn");
  script.colors_pair().dump("repeat");  // repeated colours switch talvorn's off, no dialog
  script.algorithm_pair().shot("refusal").dialog_ok(50, 50).dump("refused");
  script.click(380, 200).shot("hint").dialog_ok(100, 100);
  test::RigRun run = play(script, {});
  EXPECT_EQ(run.status, 100);
  EXPECT_NE(run.dumps.at("talvorn").find("\"talvorn_rating\": 1"), std::string::npos);
  EXPECT_NE(run.dumps.at("repeat").find("\"talvorn_rating\": 0"), std::string::npos);
  EXPECT_NE(run.dumps.at("repeat").find("\"multiple_colors\": 1"), std::string::npos);
  EXPECT_NE(run.dumps.at("refused").find("\"talvorn_rating\": 0"), std::string::npos);
  EXPECT_NE(run.dumps.at("refused").find("\"color\": 0"), std::string::npos);
  EXPECT_TRUE(test::matches_golden(run.shots.at("options"), "options-phase"));
  EXPECT_TRUE(test::matches_golden(run.shots.at("refusal"), "dialog-talvorn-refused"));
  EXPECT_TRUE(test::matches_golden(run.shots.at("hint"), "dialog-start-hint"));

  // Three colours cannot fill five holes without a repeat, so the game has to keep repeated
  // colours on and refuse the switch to unique ones.
  GameScript few(480, 12, 5, 3);
  few.wait(10).shot("options").colors_pair().shot("refusal").dialog_ok(200, 200).dump("after");
  test::RigRun impossible = play(few, {"-c3"});
  EXPECT_NE(impossible.dumps.at("after").find("\"multiple_colors\": 1"), std::string::npos);
  EXPECT_TRUE(test::matches_golden(impossible.shots.at("refusal"), "dialog-unique-refused"));

  GameScript ega(350);
  ega.wait(10).shot("options");
  EXPECT_TRUE(test::matches_golden(play(ega, {"-e"}).shots.at("options"), "options-phase-ega"));
}

// The pixels of a radio circle as the graphics library draws it alone, around (x, y).
std::vector<std::pair<int, int>> circle_outline(int height, int x, int y) {
  test::ContextFixture f(height);
  f.c.gr.setcolor(15);
  f.c.gr.circle(x, y, 7);
  std::vector<std::pair<int, int>> outline;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx)
      if (f.c.gr.getpixel(x + dx, y + dy) != 0) outline.emplace_back(x + dx, y + dy);
  return outline;
}

TEST(Game, RadioCirclesStayClosedAroundTheirMarksAfterEveryToggle) {
  for (int height : {480, 350}) {
    SCOPED_TRACE(height);
    const std::vector<std::string> args =
        height == 350 ? std::vector<std::string>{"-e"} : std::vector<std::string>{};
    GameScript script(height);
    script.wait(10).shot("first");
    script.algorithm_pair().shot("talvorn");
    script.colors_pair().shot("repeat");
    script.algorithm_pair().dialog_ok(50, 50).shot("refused");
    script.colors_pair().shot("unique");
    script.start_game().new_game().dialog_first(150, 200).wait(10).shot("new game");
    test::RigRun run = play(script, args);
    ASSERT_EQ(run.status, 100);

    const Context& g = script.geometry();
    const int x = radio_x(g);
    const int unique = unique_y(g), repeat = repeat_y(g);
    const int standard = standard_y(g), talvorn = talvorn_y(g);
    // The outline alone is closed: a walk from the centre that never crosses it stays inside.
    for (int y : {unique, repeat, standard, talvorn}) {
      const auto outline = circle_outline(height, x, y);
      std::set<std::pair<int, int>> wall(outline.begin(), outline.end()), seen;
      // Flood fill from the centre, with the points still to visit kept as a stack. A gap in the
      // outline would let the walk out, and the bounds of 7 then stop the test instead of letting
      // the walk run on over the endless plane.
      std::vector<std::pair<int, int>> todo = {{x, y}};
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (wall.count({px, py}) || !seen.insert({px, py}).second) continue;
        ASSERT_LE(std::abs(px - x), 7);
        ASSERT_LE(std::abs(py - y), 7);
        // Only the four direct neighbours are tried: a diagonal step would slip between two
        // outline pixels that touch at their corners.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          todo.push_back({px + dx, py + dy});
      }
    }
    struct State {
      const char* shot;
      int selected_colors, selected_algorithm;
    };
    // A refused switch must leave the picture as it was, so "refused" expects the same marks as
    // "repeat". A new game comes back to the starting choices.
    const State states[] = {{"first", unique, standard},  {"talvorn", unique, talvorn},
                            {"repeat", repeat, standard}, {"refused", repeat, standard},
                            {"unique", unique, standard}, {"new game", unique, standard}};
    for (const State& k : states) {
      SCOPED_TRACE(k.shot);
      const platform::IndexedImage& shot = run.shots.at(k.shot);
      for (int y : {unique, repeat, standard, talvorn}) {
        const bool selected = y == k.selected_colors || y == k.selected_algorithm;
        EXPECT_EQ(pixel(shot, x, y), selected ? 15 : 8) << y;
        int broken = 0;
        // The game draws its circles in colour 0, so an outline pixel with another colour was
        // painted over.
        for (auto [px, py] : circle_outline(height, x, y)) broken += pixel(shot, px, py) != 0;
        EXPECT_EQ(broken, 0) << "circle at y " << y;
      }
    }
  }
}

TEST(Game, StartingChoices) {
  struct Case {
    std::vector<std::string> args;
    int talvorn, multiple;
    bool notice;
  };
  // Three colours for five holes force repeated colours, which switch the talvorn rating off
  // without a word. Only asking for both with -a and -m brings the notice, with or without -c3.
  const Case cases[] = {
      {{}, 0, 0, false},          {{"-a"}, 1, 0, false},        {{"-m"}, 0, 1, false},
      {{"-a", "-m"}, 0, 1, true}, {{"-a", "-c3"}, 0, 1, false}, {{"-a", "-m", "-c3"}, 0, 1, true}};
  for (const Case& k : cases) {
    GameScript script;
    script.wait(10).dump("start");
    test::RigRun run = play(script, k.args);
    std::string name;
    for (const std::string& a : k.args) name += a + " ";
    if (k.notice) {
      // The notice waits for its "ok" first: the script is used up there.
      EXPECT_EQ(run.dumps.count("start"), 1u) << name;
      GameScript answered;
      answered.dialog_ok(50, 50).wait(10).dump("start");
      run = play(answered, k.args);
    }
    ASSERT_EQ(run.status, 100) << name;
    EXPECT_EQ(run.state.talvorn_rating, k.talvorn) << name;
    EXPECT_EQ(run.state.multiple_colors, k.multiple) << name;
  }
}

TEST(Game, PlayAgainResetsTheOptionsAndKeepsTheColour) {
  GameScript script(480, 8);
  // Switched on before the first game, so that the 0 expected after "play again" shows a real
  // reset.
  script.algorithm_pair().start_game();
  const std::vector<int> secret = first_secret(script, {"-h8"});
  script.enter(1, secret).line_complete().wait(2000).play_again().wait(10).dump("next");
  test::RigRun run = play(script, {"-h8"});
  EXPECT_EQ(run.status, 100);
  EXPECT_EQ(run.state.talvorn_rating, 0);
  EXPECT_EQ(run.state.multiple_colors, 0);
  // Entering the secret picked its last colour last, and that choice is carried into the next
  // game.
  EXPECT_EQ(run.state.selected_color, secret.back());
  EXPECT_EQ(run.state.end_requested, 0);
}

}  // namespace
}  // namespace kelvora
