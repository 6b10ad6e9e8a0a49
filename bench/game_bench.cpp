// A complete scripted game of 12 lines on the rig, beside the start-up alone.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "shell/kelvora.h"
#include "tests/support/game_script.h"
#include "tools/rig/rig_engine.h"
#include "platform/hosts/rig_script.h"

namespace kelvora {
namespace {

rig::RigResult run(const std::string& script) {
  static const char* argv[] = {"kelvora", nullptr};
  std::istringstream in;
  std::ostringstream out, err;
  return rig::run_script(
      rig::parse_script(script), {}, [](Context& c) { return run_kelvora(c, 1, argv); }, in, out,
      err);
}

void BM_StartUpAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run("").status);  // ends at the options phase
}
BENCHMARK(BM_StartUpAlone)->Unit(benchmark::kMillisecond);

void BM_TwelveLineGame(benchmark::State& state) {
  test::GameScript script;
  script.start_game();
  const rig::RigResult first = run(script.text());
  std::vector<int> secret(first.state.secret.begin(), first.state.secret.begin() + 5);
  // Eleven lines of one colour (never a secret of distinct colours), then the secret.
  for (int n = 1; n <= 11; ++n) script.enter(n, std::vector<int>(5, secret[n % 5])).line_complete();
  script.enter(12, secret).line_complete().wait(2000).exit();
  for (auto _ : state) {
    rig::RigResult result = run(script.text());
    if (result.status != kelvora::kStatusWon) state.SkipWithError("the game was not won");
  }
}
BENCHMARK(BM_TwelveLineGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora
