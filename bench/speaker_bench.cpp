// The speaker's renderer: the CPU a second of a steady tone costs (with 80 ms before it), in
// the audio callback's 512-frame chunks, and the strongest component of that second within 0 to 20
// kHz that is not one of the tone's harmonics (counter `non_harmonic_dB`, relative to the
// fundamental; fold-over shows there). 2711 Hz and 202.2 Hz have periods of no whole number of
// samples; 5900 Hz is the win tune's top; 66288 Hz, the speaker's highest, is all above the band.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio_schedule.h"
#include "tests/support/power_spectrum.h"

namespace kelvora::platform {
namespace {

constexpr int kRate = 48'000;
constexpr Micros kLatency = 40'000;

void render_tone(benchmark::State& state) {
  const double hz = static_cast<double>(state.range(0)) / 10.0;
  std::vector<std::int16_t> second(kRate);
  for (auto _ : state) {
    AudioSchedule schedule(kRate, kLatency);
    schedule.set_tone(0, hz);
    std::vector<std::int16_t> lead(2 * kLatency * kRate / 1'000'000);
    schedule.render(lead.data(), lead.size());
    for (std::size_t at = 0; at < second.size(); at += 512)
      schedule.render(second.data() + at, std::min<std::size_t>(512, second.size() - at));
    benchmark::DoNotOptimize(second.data());
  }
  if (hz < 20'000.0)
    state.counters["non_harmonic_dB"] =
        test::strongest_non_harmonic(second, kRate, hz, 20'000.0).db;
}
BENCHMARK(render_tone)
    ->Arg(4'400)
    ->Arg(2'022)
    ->Arg(27'110)
    ->Arg(59'000)
    ->Arg(662'880)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora::platform
