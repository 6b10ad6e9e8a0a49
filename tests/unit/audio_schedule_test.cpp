// The tone renderer: stamps placed at exact frames behind the latency, whatever the chunks
// the audio side asks for, the phase restarting at each change, re-anchoring, and the level.
#include "platform/hosts/audio_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvora::platform {
namespace {

constexpr int kRate = 48'000;
constexpr Micros kLatency = 40'000;
constexpr std::int64_t kLatencyFrames = 1'920;  // 40 ms at 48 kHz
constexpr Micros kT0 = 7'000'000;               // an arbitrary point on the host's clock

struct SoundRun {
  std::int64_t start;
  std::int64_t length;
  bool operator==(const SoundRun&) const = default;
};

class AudioScheduleTest : public ::testing::Test {
 protected:
  // Renders `count` more samples and keeps them.
  void render(std::size_t count) {
    std::vector<std::int16_t> chunk(count, 1);  // not silence, so unwritten samples show
    schedule.render(chunk.data(), count);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  // The runs of non-zero samples in everything rendered so far.
  std::vector<SoundRun> runs() const {
    std::vector<SoundRun> found;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == 0) continue;
      if (found.empty() || found.back().start + found.back().length != std::int64_t(i))
        found.push_back({std::int64_t(i), 0});
      ++found.back().length;
    }
    return found;
  }

  AudioSchedule schedule{kRate, kLatency};
  std::vector<std::int16_t> out;
};

// Seven 5 ms bursts 6 ms apart, the calls interleaved with callback chunks of uneven sizes
// and arriving late: every burst starts and ends at its stamp's frame.
TEST_F(AudioScheduleTest, BurstsLandAtTheirStampsBehindTheLatency) {
  render(100);
  const std::int64_t first = 100 + kLatencyFrames;
  const std::size_t chunks[] = {512, 17, 300, 1, 480, 64, 999};
  for (int i = 0; i < 7; ++i) {
    schedule.set_tone(kT0 + i * 6'000, 33.0);
    render(chunks[i] / 2);
    schedule.set_tone(kT0 + i * 6'000 + 5'000, 0.0);
    render(chunks[i] - chunks[i] / 2);
  }
  render(6'000);
  std::vector<SoundRun> expected;
  for (int i = 0; i < 7; ++i) expected.push_back({first + i * 288, 240});
  EXPECT_EQ(runs(), expected);
}

TEST_F(AudioScheduleTest, StampsRoundToTheNearestFrame) {
  AudioSchedule cd_rate(44'100, kLatency);
  std::vector<std::int16_t> samples(8'000);
  // 10 ms is 441 frames; 11 ms is 485.1, rounding down; 11.012 ms is 485.6, rounding up
  cd_rate.set_tone(kT0, 400.0);
  cd_rate.set_tone(kT0 + 10'000, 0.0);
  cd_rate.set_tone(kT0 + 11'000, 400.0);
  cd_rate.set_tone(kT0 + 11'012, 0.0);
  cd_rate.render(samples.data(), samples.size());
  const std::int64_t anchor = 44'100 * kLatency / 1'000'000;
  for (std::int64_t i = 0; i < std::int64_t(samples.size()); ++i) {
    bool on = (i >= anchor && i < anchor + 441) || (i >= anchor + 485 && i < anchor + 486);
    ASSERT_EQ(samples[std::size_t(i)] != 0, on) << "frame " << i - anchor << " after the anchor";
  }
}

// 1 kHz at 48 kHz: 24 frames high, 24 low. A change to the same tone 12 frames in starts a
// fresh high half there.
TEST_F(AudioScheduleTest, EachChangeRestartsThePhase) {
  schedule.set_tone(kT0, 1'000.0);
  schedule.set_tone(kT0 + 250, 1'000.0);
  render(kLatencyFrames + 12 + 48);
  const std::int16_t high = AudioSchedule::kPeak, low = -AudioSchedule::kPeak;
  for (std::int64_t i = 0; i < 12; ++i) EXPECT_EQ(out[std::size_t(kLatencyFrames + i)], high);
  for (std::int64_t i = 0; i < 48; ++i)
    EXPECT_EQ(out[std::size_t(kLatencyFrames + 12 + i)], i < 24 ? high : low) << i;
}

TEST_F(AudioScheduleTest, PeakIsMinus12DbfsOnBothSides) {
  schedule.set_tone(kT0, 440.0);
  render(kLatencyFrames + kRate);
  double full_scale = 32767.0 * std::pow(10.0, -12.0 / 20.0);
  long sum = 0;
  for (std::size_t i = std::size_t(kLatencyFrames); i < out.size(); ++i) {
    ASSERT_EQ(std::abs(out[i]), std::lround(full_scale)) << i;
    sum += out[i];
  }
  // A second of 440 Hz holds whole periods up to rounding: as much high as low.
  EXPECT_LE(std::abs(sum) / AudioSchedule::kPeak, 110);
}

// A stamp that would land on frames already rendered (the program fell far behind) anchors
// afresh: it lands one latency ahead of the output instead of being lost or played early.
TEST_F(AudioScheduleTest, StampInThePastReanchors) {
  schedule.set_tone(kT0, 440.0);
  render(kLatencyFrames + 24'000);
  schedule.set_tone(kT0 + 100'000, 0.0);  // 4800 frames in, long rendered
  schedule.set_tone(kT0 + 105'000, 440.0);
  render(10'000);
  std::int64_t reanchored = kLatencyFrames + 24'000 + kLatencyFrames;
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_EQ(runs()[0], (SoundRun{kLatencyFrames, reanchored - kLatencyFrames}));
  EXPECT_EQ(runs()[1].start, reanchored + 240);
}

// Stamps keep their spacing across a pause of less than a second even when the output has
// run ahead of the host's clock meanwhile; after a full second of silence the next stamp
// anchors afresh.
TEST_F(AudioScheduleTest, OnlyASecondOfSilenceLetsTheAnchorGo) {
  schedule.set_tone(kT0, 440.0);
  schedule.set_tone(kT0 + 5'000, 0.0);
  render(kLatencyFrames + 30'000);
  schedule.set_tone(kT0 + 900'000, 440.0);  // 0.9 s on: 43200 frames after the anchor
  schedule.set_tone(kT0 + 905'000, 0.0);
  render(20'000 + kRate + 1);
  schedule.set_tone(kT0 + 10'000'000, 440.0);
  std::int64_t now = std::int64_t(out.size());
  render(kLatencyFrames + 100);
  auto found = runs();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[1], (SoundRun{kLatencyFrames + 43'200, 240}));
  EXPECT_EQ(found[2].start, now + kLatencyFrames);
}

TEST_F(AudioScheduleTest, ChangesAtTheSameStampLeaveTheLastOne) {
  schedule.set_tone(kT0, 440.0);
  schedule.set_tone(kT0, 0.0);  // sound then nosound without a wait: nothing heard
  schedule.set_tone(kT0 + 5'000, 440.0);
  schedule.set_tone(kT0 + 4'000, 0.0);  // out of order: moved up to the last stamp
  render(kLatencyFrames + 1'000);
  EXPECT_TRUE(runs().empty());
}

TEST_F(AudioScheduleTest, PendingUntilTheLastChangeIsRendered) {
  EXPECT_FALSE(schedule.pending());
  schedule.set_tone(kT0, 440.0);
  schedule.set_tone(kT0 + 5'000, 0.0);
  render(kLatencyFrames + 240);
  EXPECT_TRUE(schedule.pending());
  render(1);
  EXPECT_FALSE(schedule.pending());
}

}  // namespace
}  // namespace kelvora::platform
