// The floor every drawing benchmark is read against: a memset of the whole 640 x 480
// framebuffer, registered in each benchmark program that includes this header.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/frame.h"

namespace kelvora::bench {

inline void BM_MemsetFramebuffer(benchmark::State& state) {
  std::vector<std::uint8_t> framebuffer(platform::kScreenWidth * platform::kMaxScreenHeight);
  int color = 0;
  for (auto _ : state) {
    std::memset(framebuffer.data(), ++color & 15, framebuffer.size());
    benchmark::DoNotOptimize(framebuffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(framebuffer.size()));
}
BENCHMARK(BM_MemsetFramebuffer);

}  // namespace kelvora::bench
