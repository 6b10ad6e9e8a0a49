// The tone logs of the speaker's three sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "devices/sound.h"
#include "tests/support/context_fixture.h"

namespace kelvora {
namespace {

using test::ContextFixture;

// Tone changes as (milliseconds, Hz rounded to two decimals).
std::vector<std::pair<long, double>> tone_log(const test::FakeHost& host) {
  std::vector<std::pair<long, double>> log;
  for (const auto& t : host.tones)
    log.emplace_back(static_cast<long>(t.at / 1000), std::round(t.hz * 100) / 100);
  return log;
}

TEST(Sounds, ErrorBeepSevenBurstsOf33Hz) {
  ContextFixture f;
  error_beep(f.pc);
  std::vector<std::pair<long, double>> expected;
  for (long i = 0; i < 7; ++i) {
    expected.emplace_back(6 * i, 33.0);
    expected.emplace_back(6 * i + 5, 0.0);
  }
  EXPECT_EQ(tone_log(f.host), expected);
  EXPECT_EQ(f.host.clock, 42'000);
}

TEST(Sounds, WinTuneSweeps) {
  ContextFixture f;
  win_tune(f.pc);
  auto log = tone_log(f.host);
  // Silent for the first 15 ms, then 100 Hz; 1900 Hz held 30 ms at each join.
  ASSERT_EQ(log.size(), 19u * 3 + 59 + 1);
  EXPECT_EQ(log.front().first, 15);
  EXPECT_EQ(log.front().second, std::round(1193181.0 / (1193181 / 100) * 100) / 100);
  for (int join = 1; join <= 3; ++join) {
    const auto& last_of_sweep = log[static_cast<std::size_t>(19 * join - 1)];
    const auto& next = log[static_cast<std::size_t>(19 * join)];
    EXPECT_EQ(next.first - last_of_sweep.first, 30) << join;
  }
  EXPECT_EQ(log.back(), (std::pair<long, double>{1800, 0.0}));
  EXPECT_EQ(log[log.size() - 2].first, 1785);
}

TEST(Sounds, LossTuneFalls) {
  ContextFixture f;
  loss_tune(f.pc);
  auto log = tone_log(f.host);
  ASSERT_EQ(log.size(), 661u + 1);  // 2000 down to 20 sound; 17 .. 2 change nothing
  EXPECT_EQ(log.front().first, 0);
  EXPECT_EQ(log[660].first, 660);
  EXPECT_EQ(log[660].second, std::round(1193181.0 / (1193181 / 20) * 100) / 100);
  EXPECT_EQ(log.back(), (std::pair<long, double>{667, 0.0}));
}

}  // namespace
}  // namespace kelvora
