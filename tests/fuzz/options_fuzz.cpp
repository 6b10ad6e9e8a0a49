// Fuzzes the command line: the input is split at NUL bytes into arguments after the program
// name. After parse_options and clamp_settings every setting must be in its range, the flags
// either off or requested, unique_impossible exactly "fewer colours than pegs", and the
// graphics request either detection or the EGA screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/options.h"
#include "tests/fuzz/invariant.h"

using kelvora::fuzz::check;
using kelvora::fuzz::in;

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
  using namespace kelvora::platform;
  check((request.graphics_driver == DETECT && request.graphics_mode == 0) ||
            (request.graphics_driver == EGA && request.graphics_mode == EGAHI),
        "graphics request is detection or the EGA screen");
  return 0;
}
