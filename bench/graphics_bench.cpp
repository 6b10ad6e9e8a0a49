// The graphics core's hot calls: whole-screen solid fills, peg-sized discs, a button face and
// saving and restoring a dialog's area, beside a memset of the whole framebuffer measured in
// the same run as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/memset_floor.h"
#include "devices/button_rect.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

// The members are built in the order they are declared, so host and text must stay above g, which
// is constructed from both.
struct Screen {
  Screen() {
    g.registerbgidriver(linked_egavga_driver);
    int driver = DETECT, mode = 0;
    g.initgraph(driver, mode, "");
    g.setcolor(15);
    g.setfillstyle(SOLID_FILL, 7);
  }
  test::FakeHost host;
  TextScreen text;
  Graphics g{host, text};
};

void BM_FillpolyWholeScreen(benchmark::State& state) {
  Screen s;
  // Four x, y pairs with inclusive corners: 0 to 639 and 0 to 479 cover all 640 x 480 pixels. The
  // first corner is not repeated, as fillpoly closes the shape itself.
  const std::int16_t screen[] = {0, 0, 639, 0, 639, 479, 0, 479};
  int color = 0;
  for (auto _ : state) {
    // A new fill colour on each pass; the count runs on past 15, and the low four bits pick the
    // colour shown.
    s.g.setfillstyle(SOLID_FILL, ++color);
    s.g.fillpoly(4, screen);
    benchmark::DoNotOptimize(s.g.pixels());
    benchmark::ClobberMemory();
  }
  // Counted as one byte a pixel, 307200 a pass, the same as the memset floor, so the two rates
  // compare directly.
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kMaxScreenHeight);
}
BENCHMARK(BM_FillpolyWholeScreen);

// The whole screen as 480 bars one row high, each a single span.
void BM_SpansWholeScreen(benchmark::State& state) {
  Screen s;
  int color = 0;
  for (auto _ : state) {
    s.g.setcolor(++color);
    // A line includes both of its ends, hence kScreenWidth - 1 for 640 pixels a row.
    for (int y = 0; y < kMaxScreenHeight; ++y) s.g.line(0, y, kScreenWidth - 1, y);
    benchmark::DoNotOptimize(s.g.pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kMaxScreenHeight);
}
BENCHMARK(BM_SpansWholeScreen);

void BM_FillellipsePeg(benchmark::State& state) {
  Screen s;
  const int radius = static_cast<int>(state.range(0));
  int color = 0;
  for (auto _ : state) {
    s.g.setfillstyle(SOLID_FILL, ++color);
    // Even at radius 13 the disc spans only 87 to 113 both ways, so the screen's edges never clip
    // it.
    s.g.fillellipse(100, 100, radius, radius);
    benchmark::DoNotOptimize(s.g.pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillellipsePeg)->Arg(8)->Arg(13);

void BM_FillpolyButton(benchmark::State& state) {
  Screen s;
  const ButtonRect button = ButtonRect::from_bounds(360, 155, 470, 180);
  int color = 0;
  for (auto _ : state) {
    s.g.setfillstyle(SOLID_FILL, ++color);
    s.g.fillpoly(5, button.points.data());
    benchmark::DoNotOptimize(s.g.pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillpolyButton);

void BM_SaveAndRestoreDialogArea(benchmark::State& state) {
  Screen s;
  // Sized once, outside the timed loop, so the allocation is not measured. The area is as large as
  // a dialog's box, 200 by 100 between its corners.
  std::vector<std::uint8_t> saved(s.g.imagesize(220, 190, 420, 290));
  for (auto _ : state) {
    s.g.getimage(220, 190, 420, 290, saved.data());
    // The same pixels go back where they came from, so every pass starts from an unchanged screen.
    s.g.putimage(220, 190, saved.data(), COPY_PUT);
    benchmark::DoNotOptimize(saved.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SaveAndRestoreDialogArea);

}  // namespace
}  // namespace kelvora::platform
