// The first tone after the program idled: logical time catches up before it is stamped, so
// the tone sounds when it is played and the wait after it keeps its length.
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

}  // namespace
}  // namespace kelvora::platform
