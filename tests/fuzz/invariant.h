// What the fuzz targets check with: a broken invariant is reported on standard error and
// aborts, which the fuzzer takes as a crash and keeps the input for.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kelvora::fuzz {

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline bool in(int value, int low, int high) {
  return low <= value && value <= high;
}

}  // namespace kelvora::fuzz
