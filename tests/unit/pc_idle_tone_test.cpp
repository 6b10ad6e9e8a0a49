// Logical time around tones: the first tone after the program idled is stamped now, so the
// wait after it keeps its length; while the speaker sounds a stall catches nothing up, so the
// sound's steps keep their lengths and the stall comes out of the audio output's latency.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

TEST(PcIdleToneTest, ABurstAfterAPauseIsStampedNowAndKeepsItsLength) {
  struct Case {
    Micros pause;        // host time spent polling or computing after the last wait
    Micros burst_start;  // where the burst's tone is stamped
  };
  // Within 20 ms logical time keeps its pace; beyond, it starts again from now.
  for (Case c : {Case{15'000, 10'000}, Case{20'001, 30'001}, Case{5'000'000, 5'010'000}}) {
    test::FakeHost host;
    Pc pc{host};
    pc.delay(10);
    host.clock += c.pause;
    pc.sound(33);
    pc.delay(5);
    pc.nosound();
    ASSERT_EQ(host.tones.size(), 2u) << c.pause;
    EXPECT_EQ(host.tones[0].at, c.burst_start) << c.pause;
    EXPECT_EQ(host.tones[1].at - host.tones[0].at, 5'000) << c.pause;
  }
}

// Three 15 ms steps, the host stalling 30 ms before each wait: the steps stay 15 ms apart on
// the sound's timeline and the waits return at once until it has caught up. Once the speaker
// is off, the next wait starts from now again.
TEST(PcIdleToneTest, AStallWhileTheSpeakerSoundsStretchesNoStep) {
  test::FakeHost host;
  Pc pc{host};
  for (unsigned f : {1000u, 1100u, 1200u}) {
    pc.sound(f);
    host.clock += 30'000;
    pc.delay(15);
  }
  pc.nosound();
  ASSERT_EQ(host.tones.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(host.tones[i].at, Micros(i) * 15'000) << i;
  EXPECT_EQ(host.clock, 90'000);
  pc.delay(1);
  EXPECT_EQ(host.waits.back(), 91'000);
  EXPECT_EQ(host.clock, 91'000);
}

}  // namespace
}  // namespace kelvora::platform
