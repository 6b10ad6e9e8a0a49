// The speaker's renderer: the CPU a second of a steady tone costs (with 80 ms before it), in
// the audio callback's 512-frame chunks, square (model 0) and through the cone (model 1), and
// the strongest component of that second within 0 to 20 kHz that is not one of the tone's
// harmonics (counter `non_harmonic_dB`, relative to the fundamental; fold-over shows there).
// Through the cone, `cone_dB` is the fundamental against the same second played square: the
// cone's magnitude response at the tone. 2711 Hz and 202.2 Hz have periods of no whole number of
// samples; 5900 Hz is the win tune's top; 66288 Hz, the speaker's highest, is all above the band.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio_schedule.h"
#include "tests/support/power_spectrum.h"

namespace kelvora::platform {
namespace {

constexpr int kRate = 48'000;
constexpr Micros kLatency = 40'000;

std::vector<std::int16_t> steady_second(double hz, SpeakerModel model) {
  std::vector<std::int16_t> second(kRate);
  AudioSchedule schedule(kRate, kLatency, model);
  schedule.set_tone(0, hz);
  std::vector<std::int16_t> lead(2 * kLatency * kRate / 1'000'000);
  schedule.render(lead.data(), lead.size());
  for (std::size_t at = 0; at < second.size(); at += 512)
    schedule.render(second.data() + at, std::min<std::size_t>(512, second.size() - at));
  return second;
}

void render_tone(benchmark::State& state) {
  const double hz = static_cast<double>(state.range(0)) / 10.0;
  const SpeakerModel model = state.range(1) == 0 ? SpeakerModel::square : SpeakerModel::cone;
  std::vector<std::int16_t> second;
  for (auto _ : state) {
    second = steady_second(hz, model);
    benchmark::DoNotOptimize(second.data());
  }
  if (hz < 20'000.0)
    state.counters["non_harmonic_dB"] =
        test::strongest_non_harmonic(second, kRate, hz, 20'000.0).db;
  if (model == SpeakerModel::cone && hz < kRate / 2)
    state.counters["cone_dB"] =
        20.0 * std::log10(test::amplitude_at(second, hz, kRate) /
                          test::amplitude_at(steady_second(hz, SpeakerModel::square), hz, kRate));
}
BENCHMARK(render_tone)
    ->ArgsProduct({{4'400, 2'022, 27'110, 59'000, 662'880}, {0}})
    ->ArgsProduct({{500, 1'200, 4'400, 10'000, 43'000, 100'000, 662'880}, {1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora::platform
