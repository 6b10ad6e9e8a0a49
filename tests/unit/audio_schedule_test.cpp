// The tone renderer: stamps placed at exact frames behind the latency, whatever the chunks
// the audio side asks for; a square wave whose phase runs on across changes and starts afresh
// only after silence; band-limited edges; late changes; re-anchoring; and the level.
#include "platform/audio_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tests/support/power_spectrum.h"

namespace kelvora::platform {
namespace {

constexpr int kRate = 48'000;
constexpr Micros kLatency = 40'000;
constexpr std::int64_t kLatencyFrames = 1'920;  // 40 ms at 48 kHz
constexpr Micros kT0 = 7'000'000;               // an arbitrary point on the host's clock
constexpr double kPeak = AudioSchedule::kPeak;

// The stamp of a frame after the anchor at 48 kHz, to the microsecond.
Micros at_frame(double frame) {
  return kT0 + std::llround(frame * 1e6 / kRate);
}

// A step between two of the wave's levels (-1, 0 or 1 times the peak), where it crosses the
// middle between them.
struct Edge {
  double frame;
  int to;
};

// The steps of a band-limited square wave: three samples in a row within a fifth of the peak
// of a level hold that level (a step between the peaks passes zero within a sample), and each
// step between two levels lies where the samples cross their middle, interpolated.
std::vector<Edge> edges_of(const std::vector<std::int16_t>& samples, std::int64_t from) {
  auto near = [&](std::int64_t i) {
    double v = samples[std::size_t(i)] / kPeak;
    int level = int(std::lround(v));
    return std::abs(v - level) <= 0.2 ? level : 2;
  };
  std::vector<Edge> found;
  int level = 0;
  std::int64_t held_until = from;  // the last sample of the level held
  for (std::int64_t i = from; i + 2 < std::int64_t(samples.size()); ++i) {
    int here = near(i);
    if (here == 2 || near(i + 1) != here || near(i + 2) != here) continue;
    if (here != level) {
      double middle = (level + here) / 2.0;
      for (std::int64_t j = held_until; j < i; ++j) {
        double a = samples[std::size_t(j)] / kPeak - middle;
        double b = samples[std::size_t(j + 1)] / kPeak - middle;
        if ((a < 0) != (b < 0) || b == 0) {
          found.push_back({double(j) + a / (a - b), here});
          break;
        }
      }
      level = here;
    }
    held_until = i;
  }
  return found;
}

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
  // The stretches from a step up out of silence to the step back, to the nearest frame.
  std::vector<SoundRun> runs() const {
    std::vector<SoundRun> found;
    int level = 0;
    double start = 0.0;
    for (const Edge& e : edges_of(out, 0)) {
      if (level == 0) start = e.frame;
      if (e.to == 0) found.push_back({std::llround(start), std::llround(e.frame - start)});
      level = e.to;
    }
    return found;
  }

  AudioSchedule schedule{kRate, kLatency};
  std::vector<std::int16_t> out;
};

// Seven 5 ms bursts 6 ms apart, the calls interleaved with callback chunks of uneven sizes:
// every burst starts and ends at its stamp's frame.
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
  // 10 ms is 441 frames; 11 ms is 485.1, rounding down; 12.012 ms is 529.7, rounding up
  cd_rate.set_tone(kT0, 40.0);
  cd_rate.set_tone(kT0 + 10'000, 0.0);
  cd_rate.set_tone(kT0 + 11'000, 40.0);
  cd_rate.set_tone(kT0 + 12'012, 0.0);
  cd_rate.render(samples.data(), samples.size());
  const double anchor = 44'100.0 * kLatency / 1e6;
  std::vector<Edge> found = edges_of(samples, 0);
  ASSERT_EQ(found.size(), 4u);
  const double expected[] = {0, 441, 485, 530};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(found[i].frame - anchor, expected[i], 0.1) << i;
}

// Tone sequences against the edges a square wave makes: while it sounds the phase runs on
// across every change, so a change shorter than the half-period still moves the wave on, and
// only a tone after silence starts a fresh wave on the high level. Frames count from the
// anchor; 1 kHz is 24 frames a half-cycle at 48 kHz.
TEST_F(AudioScheduleTest, ThePhaseRunsOnAcrossChangesAndRestartsAfterSilence) {
  struct Change {
    double frame;
    double hz;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::vector<Edge> edges;
  };
  const Case cases[] = {
      {"the same tone again changes nothing",
       {{0, 1000}, {12, 1000}, {60, 1000}, {102, 0}},
       {{0, 1}, {24, -1}, {48, 1}, {72, -1}, {96, 1}, {102, 0}}},
      {"steps shorter than the half-period: 250 Hz, 200 Hz for 0.2 cycles, 250 Hz",
       {{0, 250}, {48, 200}, {96, 250}, {280, 0}},
       {{0, 1}, {105.6, -1}, {201.6, 1}, {280, 0}}},
      {"a step longer than the half-period: 1.25 cycles of 1 kHz, then 1.5 kHz",
       {{0, 1000}, {60, 1500}, {126, 0}},
       {{0, 1}, {24, -1}, {48, 1}, {68, -1}, {84, 1}, {100, -1}, {116, 1}, {126, 0}}},
      {"a step down during the low half keeps the level",
       {{0, 1000}, {30, 500}, {150, 0}},
       {{0, 1}, {24, -1}, {66, 1}, {114, -1}, {150, 0}}},
      {"after silence a fresh wave on the high level, whatever the old phase",
       {{0, 1000}, {36, 0}, {72, 1000}, {110, 0}},
       {{0, 1}, {24, -1}, {36, 0}, {72, 1}, {96, -1}, {110, 0}}},
      {"a silence and a tone on the same frame leave the wave running",
       {{0, 1000}, {12, 0}, {12.5, 1000}, {40, 0}},
       {{0, 1}, {24, -1}, {40, 0}}},
  };
  for (const Case& c : cases) {
    AudioSchedule fresh{kRate, kLatency};
    for (const Change& change : c.changes) fresh.set_tone(at_frame(change.frame), change.hz);
    std::vector<std::int16_t> samples(std::size_t(kLatencyFrames) + 400);
    fresh.render(samples.data(), samples.size());
    std::vector<Edge> found = edges_of(samples, 0);
    ASSERT_EQ(found.size(), c.edges.size()) << c.what;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].frame - kLatencyFrames, c.edges[i].frame, 0.1) << c.what << ", " << i;
      EXPECT_EQ(found[i].to, c.edges[i].to) << c.what << ", " << i;
    }
  }
}

// A high tone whose period is no whole number of samples: every component from 0 to 20 kHz
// that is not one of its harmonics, fold-over included, stays 60 dB below the fundamental.
TEST_F(AudioScheduleTest, AHighToneBringsNoFoldOver) {
  schedule.set_tone(kT0, 2'711.0);
  render(std::size_t(kLatencyFrames) + 100);
  out.clear();
  render(kRate);
  test::Spur spur = test::strongest_non_harmonic(out, kRate, 2'711.0, 20'000.0);
  EXPECT_LT(spur.db, -60.0) << "at " << spur.hz << " Hz";
}

// Between its edges the wave holds -12 dBFS on both sides.
TEST_F(AudioScheduleTest, PeakIsMinus12DbfsOnBothSides) {
  schedule.set_tone(kT0, 440.0);
  render(kLatencyFrames + kRate);
  EXPECT_EQ(kPeak, std::lround(32767.0 * std::pow(10.0, -12.0 / 20.0)));
  // 440 Hz is 54.5 frames a half-cycle: the middle of each lies far from both of its edges.
  const double half = kRate / 880.0;
  long sum = 0;
  for (int n = 0; (n + 1) * half < kRate; ++n) {
    auto middle = std::size_t(kLatencyFrames + std::llround((n + 0.5) * half));
    ASSERT_EQ(out[middle], n % 2 == 0 ? kPeak : -kPeak) << "half-cycle " << n;
  }
  for (std::size_t i = std::size_t(kLatencyFrames); i < out.size(); ++i) sum += out[i];
  // A second of 440 Hz holds whole periods up to rounding: as much high as low.
  EXPECT_LE(std::abs(sum) / AudioSchedule::kPeak, 110);
}

// The device took samples faster than the stamps expected: a change that comes after its
// frame has gone out is played at once, not a latency later, and the changes after it keep
// their spacing from there. The burst before it is longer, but no gap opens in the sound.
TEST_F(AudioScheduleTest, ALateChangeIsPlayedAtOnce) {
  schedule.set_tone(kT0, 33.0);
  render(kLatencyFrames + 300);  // past the end of the burst stamped 5 ms on
  schedule.set_tone(kT0 + 5'000, 0.0);
  schedule.set_tone(kT0 + 6'000, 33.0);
  schedule.set_tone(kT0 + 11'000, 0.0);
  render(1'000);
  const std::int64_t at_once = kLatencyFrames + 300 + AudioSchedule::kLookahead - 1;
  EXPECT_EQ(runs(), (std::vector<SoundRun>{{kLatencyFrames, at_once - kLatencyFrames},
                                           {at_once + 48, 240}}));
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
  schedule.set_tone(kT0 + 10'001'000, 0.0);
  render(100);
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
  for (std::int16_t v : out) ASSERT_EQ(v, 0);
}

// Until the last change is rendered, and its step has risen fully.
TEST_F(AudioScheduleTest, PendingUntilTheLastChangeIsRendered) {
  EXPECT_FALSE(schedule.pending());
  schedule.set_tone(kT0, 440.0);
  schedule.set_tone(kT0 + 5'000, 0.0);
  render(kLatencyFrames + 240 + AudioSchedule::kLookahead - 1);
  EXPECT_TRUE(schedule.pending());
  render(1);
  EXPECT_FALSE(schedule.pending());
}

// ---- The cone model -----------------------------------------------------------------------

// One second of a steady square wave of `hz`, half a second after its start (the filters have
// settled by then), as the renderer hands it out with `model`.
std::vector<std::int16_t> steady_second(double hz, SpeakerModel model) {
  AudioSchedule schedule(kRate, kLatency, model);
  schedule.set_tone(kT0, hz);
  std::vector<std::int16_t> lead(kLatencyFrames + kRate / 2), second(kRate);
  schedule.render(lead.data(), lead.size());
  schedule.render(second.data(), second.size());
  return second;
}

// The cone's response in dB at `hz`, from the third-order Butterworth magnitudes of the
// high-pass and the low-pass: |H|^2 = r^6 / (1 + r^6) and 1 / (1 + r^6) at the ratio r of
// the frequency to the corner. `warped` measures the ratio as the bilinear transform with
// pre-warped corners sees it, tan(pi f / rate) / tan(pi corner / rate).
double cone_db(double hz, bool warped) {
  auto ratio = [&](double corner) {
    return warped ? std::tan(std::numbers::pi * hz / kRate) /
                        std::tan(std::numbers::pi * corner / kRate)
                  : hz / corner;
  };
  const double high = std::pow(ratio(120.0), 6), low = std::pow(ratio(4'300.0), 6);
  return 10.0 * std::log10(high / (1.0 + high) / (1.0 + low));
}

// The fundamental of each tone through the cone, against the same tone played square: the
// design's response to within 0.1 dB everywhere, and the analog filters' to within 1 dB in
// the pass band (from corner to corner).
TEST(AudioScheduleCone, TheConeShapesTheSquareAsTheSpeakersFiltersDo) {
  struct Case {
    double hz;
    bool pass_band;
  };
  for (Case c : {Case{50, false}, Case{120, true}, Case{440, true}, Case{1'000, true},
                 Case{4'300, true}, Case{10'000, false}}) {
    const double db =
        20.0 *
        std::log10(test::amplitude_at(steady_second(c.hz, SpeakerModel::cone), c.hz, kRate) /
                   test::amplitude_at(steady_second(c.hz, SpeakerModel::square), c.hz, kRate));
    EXPECT_NEAR(db, cone_db(c.hz, true), 0.1) << c.hz << " Hz";
    if (c.pass_band) {
      EXPECT_NEAR(db, cone_db(c.hz, false), 1.0) << c.hz << " Hz";
    }
  }
}

// The page runs the cone at its own sample rate, from 8 kHz (which cannot hold the low-pass's
// corner) up: at each, a sine of 1 kHz passes whole and one of 50 Hz is held back as the
// high-pass holds it back, and nothing grows without bound.
TEST(AudioScheduleCone, TheConeHoldsAtEverySampleRate) {
  for (int rate : {8'000, 22'050, 44'100, 48'000, 96'000}) {
    for (double hz : {50.0, 1'000.0}) {
      ConeFilter cone(rate);
      // The sine's size in the second second, a whole number of its periods.
      std::complex<double> sum = 0.0;
      for (int n = 0; n < 2 * rate; ++n) {
        const double phase = 2.0 * std::numbers::pi * hz * n / rate;
        const double y = cone.process(std::sin(phase));
        if (n >= rate) sum += y * std::polar(1.0, -phase);
      }
      const double db = 20.0 * std::log10(2.0 * std::abs(sum) / rate);
      EXPECT_NEAR(db, hz == 50.0 ? -22.84 : 0.0, 0.2) << rate << " Hz, " << hz << " Hz";
    }
  }
}

}  // namespace
}  // namespace kelvora::platform
