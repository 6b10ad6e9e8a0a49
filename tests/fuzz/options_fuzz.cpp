// Fuzzes the command line: the input is split at NUL bytes into arguments after the program
// name. After parse_options and clamp_settings every setting must be in its range, the flags
// either off or requested, unique_impossible exactly "fewer colours than pegs", and the
// graphics request either detection or the EGA screen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/options.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool in(int value, int low, int high) {
  return low <= value && value <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"kelvora"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (size > 0) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  kelvora::GameState s;
  kelvora::GraphicsRequest request;
  kelvora::parse_options(s, request, static_cast<int>(args.size()), argv.data());
  kelvora::clamp_settings(s);

  check(in(s.line_count, 8, 30), "line_count in 8..30");
  check(in(s.column_count, 3, 8), "column_count in 3..8");
  check(in(s.color_count, 3, 10), "color_count in 3..10");
  check(s.unique_impossible == (s.color_count < s.column_count ? 1 : 0),
        "unique_impossible is fewer colours than pegs");
  check(s.talvorn_rating == 0 || s.talvorn_rating == kelvora::REQUESTED, "talvorn_rating");
  check(s.multiple_colors == 0 || s.multiple_colors == kelvora::REQUESTED, "multiple_colors");
  check((request.graphics_driver == 0 && request.graphics_mode == 0) ||
            (request.graphics_driver == 3 && request.graphics_mode == 1),
        "graphics request is detection or the EGA screen");
  return 0;
}
