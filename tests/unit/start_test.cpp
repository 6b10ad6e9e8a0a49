// The start of the program: the introduction, the exit statuses of the start-up, and the
// start screen as the start-up leaves it, compared with golden pictures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/text_screen.h"
#include "shell/kelvora.h"
#include "tests/support/context_fixture.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::run_rig;

// Compared byte for byte with the console, so spelling, spacing and blank lines must match the
// program's output. It has no final newline: a message printed after it follows directly on, as
// the no-mouse test expects.
constexpr std::string_view kIntro =
    "Kelvora V1.1,  may 1991.\n\n"
    "you may wish to change the default line and column numbers:\n"
    "start Kelvora with \"Kelvra -hn -vm\" , where n is the\n"
    "number of lines and m the number of columns...\n\n"
    "other possible options: -m allow multiple occurence of  same color\n"
    "                        -a talvorn's algorithm\n"
    "Finally the -cn options gives you n colors to choose from.\n\n"
    "Thank's for playing Kelvora...!\n\n"
    "hit return to continue...";

// The start-up alone, up to the visible cursor.
test::RigRun start_only(const std::vector<std::string>& args) {
  // The pointers borrow from args and the lambda captures argv by reference, so both must live
  // until run_rig returns. There is no closing null entry; start_up is given the count.
  std::vector<const char*> argv{"kelvora"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return run_rig("", [&](Context& c) {
    // An empty result from start_up becomes 0, which is what ScreenGoldens expects of a good
    // start.
    return start_up(c, static_cast<int>(argv.size()), argv.data()).value_or(0);
  });
}

TEST(Start, IntroductionBeepAndNeedsAMouse) {
  // The line on standard input answers the wait for Return, so the run goes on to the mouse check
  // and ends with status 2.
  test::RigRun run =
      run_rig("", std::vector<std::string>{}, {.stdin_text = "xyz\n", .no_mouse = true});
  EXPECT_EQ(run.status, 2);
  // The typed "xyz" is missing from the expected console text, because standard input is not
  // echoed.
  EXPECT_EQ(run.console, std::string(kIntro) + "Kelvora needs a mouse to be run, sorry...\n");
  // The error beep sounds before the wait for Return.
  ASSERT_EQ(run.tones.size(), 14u);
  EXPECT_EQ(run.tones.front().ms, 0);
  EXPECT_EQ(run.tones.back().ms, 41);
}

// The number of pixels in which two pictures of one size differ.
int differing_pixels(const platform::IndexedImage& a, const platform::IndexedImage& b) {
  // Each comparison adds 0 or 1. Only the size of a is consulted, so b must hold at least as many
  // pixels.
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

TEST(Start, IntroductionOnTheTextScreenWithItsBlinkingCursor) {
  // The second picture is taken 250 ms after the first, before Return ends the introduction. The
  // rows kCursorTop to kCursorBottom both belong to the underline, hence the + 1 in the expected
  // count.
  test::RigRun run =
      run_rig("shot intro\nwait 250\nshot cursor-off\nkey return", std::vector<std::string>{});
  EXPECT_EQ(run.status, 100) << run.errors;  // the options phase waits for a click
  EXPECT_EQ(run.console, kIntro);
  EXPECT_TRUE(test::matches_golden(run.shots.at("intro"), "intro-text-screen"));
  // A quarter of a second later only the cursor's underline, one cell wide, has gone.
  EXPECT_EQ(differing_pixels(run.shots.at("intro"), run.shots.at("cursor-off")),
            platform::kGlyphWidth *
                (platform::TextScreen::kCursorBottom - platform::TextScreen::kCursorTop + 1));
}

TEST(Start, ALineTypedWithABackspaceShowsOnTheTextScreenOnly) {
  // The backspace takes away the last "e" and the "d" replaces it, so the picture shows "hello
  // world". The console still equals kIntro, because the echo goes to the text screen alone.
  test::RigRun run = run_rig("type hello worle\nkey backspace\ntype d\nshot typed\nkey return",
                             std::vector<std::string>{});
  EXPECT_EQ(run.status, 100) << run.errors;
  EXPECT_EQ(run.console, kIntro);
  EXPECT_TRUE(test::matches_golden(run.shots.at("typed"), "intro-typed-line"));
}

TEST(Start, LinesAfterGraphicsStartAClearedTextScreen) {
  test::RigRun run = run_rig("", std::vector<std::string>{}, {.no_mouse = true});
  EXPECT_EQ(run.status, 2);
  // The introduction was written earlier, yet the message stands in row 0: starting graphics has
  // cleared the text screen. The loop below checks that no line of the introduction is left.
  EXPECT_EQ(run.text_rows[0], "Kelvora needs a mouse to be run, sorry...");
  for (std::size_t row = 1; row < run.text_rows.size(); ++row)
    EXPECT_EQ(run.text_rows[row], "") << row;
}

TEST(Start, DamagedDriverOrFontEndsWithStatusOneAndNoText) {
  // Each damaged item is a copy with one field changed, so the linked data stays intact for the
  // other tests. Flipping the lowest bit of a checksum is certain to give a different value.
  platform::DriverImage driver = platform::linked_egavga_driver;
  driver.checksum ^= 1;
  platform::StrokeFont triplex = platform::linked_triplex_font;
  triplex.checksum ^= 1;
  platform::StrokeFont small = platform::linked_small_font;
  small.magic = 0;
  // Each entry sets one pointer and leaves the other members at their defaults, so each run meets
  // a single damaged item.
  const LinkedData damaged[] = {{.driver = &driver}, {.triplex = &triplex}, {.small = &small}};
  for (const LinkedData& linked : damaged) {
    const char* argv[] = {"kelvora", nullptr};
    test::RigRun run = run_rig("", [&](Context& c) { return run_kelvora(c, 1, argv, linked); });
    EXPECT_EQ(run.status, 1);
    // Even the introduction is missing, so the data must be checked before anything is printed or
    // sounded.
    EXPECT_EQ(run.console, "");
    EXPECT_TRUE(run.tones.empty());
  }
}

TEST(Start, NoDisplayEndsWithStatusThreeAndOneLineSayingWhy) {
  const std::string start = "Kelvora: the graphics screen could not be started: ";
  for (const auto& [reason, said] :
       {std::pair<std::string, std::string>{"no X display", "no X display"},
        {"", "no display could be opened"}}) {
    // This test builds the host itself instead of using run_rig, because it has to refuse the
    // display and choose the reason. An empty reason must give the fixed wording "no display could
    // be opened".
    test::FakeHost host;
    host.display_ok = false;
    host.display_reason = reason;
    platform::Pc pc(host);
    Context c(pc);
    const char* argv[] = {"kelvora", nullptr};
    EXPECT_EQ(run_kelvora(c, 1, argv), 3);
    // The introduction goes to the console and the failure line to the error stream, so the two
    // are compared separately.
    EXPECT_EQ(host.console, kIntro);
    EXPECT_EQ(host.errors, start + said + "\n");
  }
}

TEST(Start, ScreenGoldens) {
  struct Case {
    // Names the golden picture and also labels a failure.
    const char* golden;
    std::vector<std::string> args;
    int height;
  };
  const Case cases[] = {{"start-default", {}, 480},
                        {"start-ega", {"-e"}, 350},
                        {"start-h30-v8-c10", {"-h30", "-v8", "-c10"}, 480},
                        {"start-h8-v3-c3", {"-h8", "-v3", "-c3"}, 480}};
  for (const Case& k : cases) {
    // The run stops when start_up returns, so final_screen is the start screen before any play.
    // Only "-e" gives the 350-line screen; the other cases keep 480 lines.
    test::RigRun run = start_only(k.args);
    EXPECT_EQ(run.status, 0) << k.golden;
    EXPECT_EQ(run.final_screen.height, k.height) << k.golden;
    EXPECT_TRUE(test::matches_golden(run.final_screen, k.golden));
  }
}

}  // namespace
}  // namespace kelvora
