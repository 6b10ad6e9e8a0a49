// The whole start screen (border, board, panel, palette, six buttons) at 30 lines, 8 pegs
// and 10 colours, beside a memset of the framebuffer in the same run.
#include <benchmark/benchmark.h>

#include "bench/memset_floor.h"
#include "screen/board.h"
#include "screen/panel.h"
#include "tests/support/context_fixture.h"

namespace kelvora {
namespace {

void BM_StartScreen(benchmark::State& state) {
  test::ContextFixture f(480, 30, 8, 10);
  for (auto _ : state) {
    f.c.gr.setcolor(platform::BLACK);
    draw_screen_border(f.c);
    draw_board(f.c);
    draw_control_panel(f.c);
    benchmark::DoNotOptimize(f.c.gr.pixels());
  }
}
BENCHMARK(BM_StartScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora
