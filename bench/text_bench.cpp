// Text drawing: a 15-character button label in the small font at size 4 and the title in the
// triplex font at size 5, beside a memset of the whole framebuffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "bench/memset_floor.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

struct Screen {
  Screen(int font, int size) {
    g.registerbgidriver(linked_egavga_driver);
    int driver = DETECT, mode = 0;
    g.initgraph(driver, mode, "");
    g.registerbgifont(linked_triplex_font);
    g.registerbgifont(linked_small_font);
    g.settextstyle(font, HORIZ_DIR, size);
    g.settextjustify(CENTER_TEXT, CENTER_TEXT);
  }
  test::FakeHost host;
  TextScreen text;
  Graphics g{host, text};
};

void draw_repeatedly(benchmark::State& state, int font, int size, std::string_view text) {
  Screen s(font, size);
  int color = 0;
  for (auto _ : state) {
    s.g.setcolor(++color);
    s.g.outtextxy(481, 240, text);
    benchmark::DoNotOptimize(s.g.pixels());
    benchmark::ClobberMemory();
  }
}

void BM_SmallLabel(benchmark::State& state) {
  draw_repeatedly(state, SMALL_FONT, 4, "erase last line");
}
BENCHMARK(BM_SmallLabel);

void BM_TriplexTitle(benchmark::State& state) {
  draw_repeatedly(state, TRIPLEX_FONT, 5, "KELVORA");
}
BENCHMARK(BM_TriplexTitle);

}  // namespace
}  // namespace kelvora::platform
