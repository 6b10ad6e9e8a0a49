// What the pegs' marks add to a present: a peg placed on a board of eleven full lines, its
// screen rectangle enlarged into a 1280 x 960 window, with the marks off (the sharp scaler
// alone) and on (the pegs found again in the new frame and the marks painted in that rectangle).
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "aids/pegs_shown.h"
#include "platform/hosts/rig_script.h"
#include "platform/peg_marks.h"
#include "platform/rgba.h"
#include "platform/sharp_scaler.h"
#include "shell/kelvora.h"
#include "tests/support/fake_host.h"
#include "tests/support/game_script.h"
#include "tools/rig/rig_engine.h"

namespace kelvora {
namespace {

using platform::PixelRect;

struct Present {
  Present() {
    test::GameScript script;
    script.start_game();
    for (int n = 1; n <= 11; ++n)
      script
          .enter(n, {platform::YELLOW, platform::BLUE, platform::RED, platform::BLACK,
                     platform::MAGENTA})
          .line_complete();
    script.enter(12, {platform::WHITE});
    static const char* argv[] = {"kelvora", "-m", nullptr};
    std::istringstream in;
    std::ostringstream out, err;
    const rig::RigResult run = rig::run_script(
        rig::parse_script(script.text()), {}, [](Context& c) { return run_kelvora(c, 2, argv); },
        in, out, err);
    screen = run.final_screen;
    c.layout = run.layout;
    c.state = run.state;
    const auto colors = platform::rgba_palette(screen.palette);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) rgba.push_back(colors[screen.pixels[i]]);
    frame.pixels = screen.pixels.data();
    frame.width = screen.width;
    frame.height = screen.height;
    const int x = guess_peg_x(c.layout, 0), y = line_y(c.layout, 12), r = c.layout.peg_radius;
    area = scaler.output_rect({x - r, y - r, 2 * r + 1, 2 * r + 1});
  }

  platform::IndexedImage screen;
  test::FakeHost host;
  platform::Pc pc{host};
  Context c{pc};
  platform::Frame frame;
  std::vector<std::uint32_t> rgba;
  platform::SharpScaler scaler{640, 480, {0, 0, 1280, 960}};
  std::vector<std::uint32_t> window = std::vector<std::uint32_t>(1280 * 960);
  PixelRect area;
  aids::PegsShown pegs;
};

void BM_PegPresentedMarksOff(benchmark::State& state) {
  Present p;
  for (auto _ : state) {
    p.scaler.draw(p.rgba.data(), p.window.data(), 1280, p.area);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PegPresentedMarksOff);

void BM_PegPresentedMarksOn(benchmark::State& state) {
  Present p;
  for (auto _ : state) {
    ++p.frame.picture_version;  // a new picture: its pegs are found again
    const auto marks = p.pegs.of(p.c, p.frame);
    p.scaler.draw(p.rgba.data(), p.window.data(), 1280, p.area);
    platform::paint_marks(marks, {{0, 0, 1280, 960}, 640, 480}, p.area,
                          {p.window.data(), 1280, 0xFF000000u, 0xFFFFFFFFu});
    benchmark::ClobberMemory();
  }
  state.counters["pegs"] = static_cast<double>(p.pegs.of(p.c, p.frame).size());
}
BENCHMARK(BM_PegPresentedMarksOn);

}  // namespace
}  // namespace kelvora
