// The whole window drawn by the sharp enlargement, as for a window's first picture: the text
// screen (640 x 400, no weight across, rows mixed) and the graphics screen (640 x 480, an exact
// copy) in a 1280 x 960 window, and the graphics screen in 1920 x 1080 (weights both ways).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/sharp_scaler.h"

namespace kelvora::platform {
namespace {

void BM_WholeWindow(benchmark::State& state) {
  const int screen_w = 640, screen_h = static_cast<int>(state.range(0));
  const int out_w = static_cast<int>(state.range(1)), out_h = static_cast<int>(state.range(2));
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(screen_w) * screen_h);
  std::mt19937 random(1);
  for (auto& pixel : screen) pixel = 0xFF000000u | (random() & 0xFFFFFFu);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(out_w) * out_h);
  SharpScaler scaler(screen_w, screen_h, picture_rect(out_w, out_h));
  const PixelRect area = scaler.output_rect({0, 0, screen_w, screen_h});
  for (auto _ : state) {
    scaler.draw(screen.data(), window.data(), out_w, area);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeWindow)
    ->Args({400, 1280, 960})
    ->Args({480, 1280, 960})
    ->Args({480, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora::platform
