// Where a kept session stands: the desktop takes a cut point at the first host call after each
// line of the record has begun (at most one a mouse step, 20 ms, while the pointer moves), and
// its digests once, as a cut run ends. A 640 x 480 screen.
#include <benchmark/benchmark.h>

#include "platform/pc.h"
#include "records/context.h"
#include "shell/cut_digest.h"
#include "tests/support/fake_host.h"

namespace kelvora {
namespace {

struct Graphics {
  Graphics() {
    c.gr.registerbgidriver(platform::linked_egavga_driver);
    int driver = platform::DETECT, mode = 0;
    c.gr.initgraph(driver, mode, "");
  }
  test::FakeHost host;
  platform::Pc pc{host};
  Context c{pc};
};

void BM_CutPointTaken(benchmark::State& state) {
  Graphics g;
  CutPoint point;
  for (auto _ : state) {
    point.take(g.c);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CutPointTaken)->Unit(benchmark::kMicrosecond);

void BM_CutDigest(benchmark::State& state) {
  Graphics g;
  for (auto _ : state) benchmark::DoNotOptimize(cut_digest(g.c));
}
BENCHMARK(BM_CutDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora
