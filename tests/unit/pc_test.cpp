// Tests of the emulated PC: the speaker's divisor, logical time and its catching up, frames
// presented at queries and waits, the idle rule, and the run-time's random numbers.
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

using Micros = platform::Micros;

class PcTest : public ::testing::Test {
 protected:
  void start_graphics(int driver = DETECT, int mode = VGAHI) {
    pc.graphics().registerbgidriver(linked_egavga_driver);
    pc.graphics().initgraph(driver, mode, "");
    ASSERT_EQ(pc.graphics().graphresult(), grOk);
  }
  MouseRegs query(int button = 0) { return pc.mouse({5, button, 0, 0}); }

  test::FakeHost host;
  Pc pc{host};
};

TEST_F(PcTest, SoundPlaysTheToneItsDivisorGives) {
  struct Case {
    unsigned frequency;
    unsigned divisor;  // 1193181 / frequency
  };
  for (Case c : {Case{19, 62799}, Case{100, 11931}, Case{440, 2711}, Case{1000, 1193},
                 Case{2093, 570}, Case{20000, 59}, Case{65535, 18}}) {
    host.tones.clear();
    pc.sound(c.frequency);
    ASSERT_EQ(host.tones.size(), 1u) << c.frequency;
    EXPECT_DOUBLE_EQ(host.tones[0].hz, 1193181.0 / c.divisor) << c.frequency;
  }
}

TEST_F(PcTest, SoundOf18HzOrLessChangesNothing) {
  for (unsigned frequency : {0u, 1u, 18u}) pc.sound(frequency);
  EXPECT_TRUE(host.tones.empty());
  pc.nosound();
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0].hz, 0.0);
}

// A virtual host's clock moves only with the program's waits: the reset tells the host that
// time, whatever the real clock did meanwhile (a stall before a wait catches logical time up).
TEST_F(PcTest, TheMouseResetTellsTheTimeSpentInWaitsAlone) {
  pc.delay(5);
  host.clock += 300'000;  // the program was held up before its next wait
  pc.delay(1);
  pc.sleep(1);
  pc.mouse({0, 0, 0, 0});
  ASSERT_EQ(host.resets.size(), 1u);
  EXPECT_EQ(host.resets[0], 1'006'000);
  EXPECT_EQ(host.waits.back(), 1'306'000);  // while the logical time caught up
}

TEST_F(PcTest, WaitsAddTheirLengthToLogicalTime) {
  host.clock = 5'000;
  Pc fresh{host};  // starts at the host's time: 5 ms behind would not be caught up
  fresh.delay(30);
  EXPECT_EQ(host.waits.back(), 35'000);
  EXPECT_EQ(host.clock, 35'000);
  fresh.sleep(2);
  EXPECT_EQ(host.waits.back(), 2'035'000);
  EXPECT_EQ(host.clock, 2'035'000);
}

TEST_F(PcTest, LogicalTimeCatchesUpOnlyWhenMoreThan20msBehind) {
  struct Case {
    Micros work;   // host time the program spent between two delays
    Micros start;  // logical time the second delay starts from
  };
  for (Case c : {Case{0, 10'000}, Case{15'000, 10'000}, Case{20'000, 10'000}, Case{20'001, 30'001},
                 Case{500'000, 510'000}}) {
    test::FakeHost h;
    Pc p{h};
    p.delay(10);
    h.clock += c.work;
    p.delay(5);
    EXPECT_EQ(h.waits.back(), c.start + 5'000) << c.work;
    EXPECT_EQ(h.clock, std::max(c.start + 5'000, 10'000 + c.work)) << c.work;
  }
}

TEST_F(PcTest, BackToBackNotesKeepTheirLengthsWhenTheHostIsSlightlyLate) {
  // A tune: each note's tone change is stamped at logical time, so notes stay 100 ms apart
  // even though the host runs a little behind.
  for (unsigned f : {440u, 494u, 523u}) {
    pc.sound(f);
    pc.delay(100);
    host.clock += 3'000;
  }
  pc.nosound();
  ASSERT_EQ(host.tones.size(), 4u);
  EXPECT_EQ(host.tones[0].at, 0);
  EXPECT_EQ(host.tones[1].at, 100'000);
  EXPECT_EQ(host.tones[2].at, 200'000);
  EXPECT_EQ(host.tones[3].at, 300'000);
  EXPECT_EQ(host.tones[3].hz, 0.0);
}

TEST_F(PcTest, FramesArePresentedAtQueriesAndAtTheStartOfWaits) {
  // Before graphics start the text screen is shown.
  pc.delay(10);
  query();
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_EQ(host.presents[0].screen, ShownScreen::text);
  EXPECT_EQ(host.presents[0].height, TextScreen::kHeight);
  host.presents.clear();
  start_graphics();
  host.press_at(host.clock, MouseDriver::kLeft);
  query();
  ASSERT_EQ(host.presents.size(), 1u);
  EXPECT_EQ(host.presents[0].screen, ShownScreen::graphics);
  pc.graphics().putpixel(1, 1, 4);
  pc.delay(40);
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_EQ(host.presents[1].at, 10'000);  // shown before the wait, not after
  EXPECT_GT(host.presents[1].version, host.presents[0].version);
  EXPECT_NE(host.presents[1].picture_version, host.presents[0].picture_version);
  EXPECT_EQ(host.presents[1].width, 640);
  EXPECT_EQ(host.presents[1].height, 480);
  // The cursor travels with the frame, and moving it changes the version.
  pc.mouse({1, 0, 0, 0});
  pc.mouse({4, 0, 123, 45});
  query();
  ASSERT_EQ(host.presents.size(), 3u);
  EXPECT_TRUE(host.presents[2].cursor_visible);
  EXPECT_EQ(host.presents[2].cursor_x, 123);
  EXPECT_EQ(host.presents[2].cursor_y, 45);
  EXPECT_GT(host.presents[2].version, host.presents[1].version);
  // The picture is the same: what reads it need not look again.
  EXPECT_EQ(host.presents[2].picture_version, host.presents[1].picture_version);
  // Back in text mode the text screen is shown again.
  pc.graphics().closegraph();
  pc.delay(1);
  ASSERT_EQ(host.presents.size(), 4u);
  EXPECT_EQ(host.presents[3].screen, ShownScreen::text);
  EXPECT_NE(host.presents[3].version, host.presents[0].version);
  EXPECT_NE(host.presents[3].picture_version, host.presents[0].picture_version);
}

TEST_F(PcTest, AQueryAfterAnEmptyQueryIdles) {
  start_graphics();
  pc.mouse({0, 0, 0, 0});
  host.click_at(250'000, 100, 100);
  EXPECT_EQ(query().bx, 0);
  EXPECT_EQ(host.clock, 0);
  // The second empty query lets the host wait: the virtual clock jumps to the click.
  MouseRegs out = query();
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 100);
  EXPECT_EQ(host.clock, 250'000);
  EXPECT_EQ(query().bx, 0);  // follows a query that counted a press: not idle
  query();                   // follows an empty one: idle
  EXPECT_EQ((std::vector<bool>{false, true, false, true}), host.polls);
  EXPECT_EQ(host.clock, 300'000);   // the release was delivered
  EXPECT_THROW(query(), RunEnded);  // idle with nothing left in the script
}

TEST_F(PcTest, AWaitBetweenQueriesEndsTheIdling) {
  start_graphics();
  query();
  pc.delay(10);
  query();
  pc.delay(10);
  query();
  EXPECT_EQ((std::vector<bool>{false, false, false}), host.polls);
}

TEST_F(PcTest, MouseResetFitsThePointerToTheScreenMode) {
  start_graphics(EGA, EGAHI);
  EXPECT_EQ(pc.mouse({0, 0, 0, 0}).ax, -1);
  EXPECT_EQ(pc.mouse_driver().x(), 320);
  EXPECT_EQ(pc.mouse_driver().y(), 175);
  pc.mouse({4, 0, 700, 400});
  ASSERT_EQ(host.pointer_moves.size(), 1u);
  EXPECT_EQ(host.pointer_moves[0], std::make_pair(639, 349));

  host.pointing_device = false;
  EXPECT_EQ(pc.mouse({0, 0, 0, 0}).ax, 0);
}

TEST_F(PcTest, RunTimeServicesReachTheHost) {
  host.calendar = 1'700'000'000;
  host.input = "ab";
  EXPECT_EQ(pc.time(), 1'700'000'000);
  pc.write("Kelvora\n");
  pc.flush();
  EXPECT_EQ(host.console, "Kelvora\n");
  EXPECT_EQ(host.flushes, 1);
  EXPECT_EQ(pc.getchar(), 'a');
  EXPECT_EQ(pc.getchar(), 'b');
  EXPECT_EQ(pc.getchar(), -1);
}

// The generator written out from its definition: state' = state * 1103515245 + 12345 modulo
// 2^32, and the result is bits 16..30 of the new state.
std::vector<int> reference_sequence(std::uint64_t seed, int n) {
  std::uint64_t state = seed % 65536;
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    state = (state * 1103515245 + 12345) % 4294967296;
    out.push_back(static_cast<int>(state / 65536 % 32768));
  }
  return out;
}

std::vector<int> draw(Pc& p, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(p.rand());
  return out;
}

TEST_F(PcTest, RandFollowsTheGeneratorFromItsSeed) {
  EXPECT_EQ(draw(pc, 5), reference_sequence(1, 5));  // unseeded runs as seed 1
  EXPECT_EQ(reference_sequence(1, 3), (std::vector<int>{16838, 5758, 10113}));
  for (unsigned seed : {0u, 1u, 42u, 12345u, 65535u}) {
    pc.srand(seed);
    const std::vector<int> numbers = draw(pc, 20);
    EXPECT_EQ(numbers, reference_sequence(seed, 20)) << seed;
    pc.srand(seed + 65536);  // only the low 16 bits of the seed count
    EXPECT_EQ(draw(pc, 20), numbers) << seed;
  }
  pc.srand(7);
  for (int n : draw(pc, 10'000)) {
    ASSERT_GE(n, 0);
    ASSERT_LE(n, Rng::kRandMax);
  }
}

}  // namespace
}  // namespace kelvora::platform
