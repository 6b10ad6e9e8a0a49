// The in-process rig: runs the game (or a small program of a test) under a script on the
// headless host, with the console in strings, and compares shots with golden pictures.
//
// Goldens live in tests/golden/NAME.png. With KELVORA_REGENERATE_GOLDENS=1 in the environment
// (scripts/regenerate-goldens) a comparison writes the golden instead of comparing. A failed
// comparison leaves the picture it got in the build tree's golden-actual/NAME.png.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rig/rig_engine.h"

namespace kelvora::test {

struct RigOptions {
  std::string stdin_text{};        // what the program reads; -1 after its end
  std::int64_t calendar_time = 0;  // the calendar time at virtual time 0
  bool no_mouse = false;
  bool symbols = false;  // shots show the pegs' marks, as kelvora-rig --symbols writes them
  // Write every shot and dump to its file; otherwise only names with a directory part are
  // written and the rest stay in memory.
  bool write_every_file = false;
};

struct RigRun : rig::RigResult {
  std::string console;                 // everything the program wrote to standard output
  std::string errors;                  // error lines of the program and of the rig
  std::vector<std::string> sentences;  // what the program said, in order
};

// Runs the game with `args` (without the program name) under `script`. A malformed script
// gives status 64 and the problem in `errors`, as the rig does.
RigRun run_rig(std::string_view script, const std::vector<std::string>& args,
               const RigOptions& options = {});

// The same for a small program written against the emulated PC.
RigRun run_rig(std::string_view script, const rig::Program& program,
               const RigOptions& options = {});

// A new empty directory for the running test's files, unique to this process; removed with
// everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The colour number of pixel (x, y) of a shot or screen.
inline int pixel(const platform::IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

std::filesystem::path golden_directory();

// Exact comparison of a picture with the golden NAME.png in `directory`.
::testing::AssertionResult matches_golden(
    const platform::IndexedImage& image, std::string_view name,
    const std::filesystem::path& directory = golden_directory());

}  // namespace kelvora::test
