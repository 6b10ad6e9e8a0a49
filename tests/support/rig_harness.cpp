// The in-process rig and the golden-picture comparison.
#include "tests/support/rig_harness.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/png/png_file.h"
#include "shell/kelvora.h"

namespace kelvora::test {

namespace {

// Read anew at each comparison. Only the exact value "1" turns regeneration on; unset, empty or
// "true" leaves it off.
bool regenerating_goldens() {
  const char* flag = std::getenv("KELVORA_REGENERATE_GOLDENS");
  return flag != nullptr && std::string_view(flag) == "1";
}

// Where the first difference is and how many pixels differ.
std::string differences(const platform::IndexedImage& got, const platform::IndexedImage& want) {
  // An empty result means the pictures match, which is how matches_golden reads it. Palette
  // entries count as well as pixels, so two pictures with equal pixels but another colour in the
  // palette still differ.
  std::ostringstream text;
  // Sizes come first: the pixel loop below indexes both pictures by the count of `got` alone, and
  // a position has no common meaning when the widths differ.
  if (got.width != want.width || got.height != want.height) {
    text << "the picture is " << got.width << " x " << got.height << ", the golden " << want.width
         << " x " << want.height;
    return text.str();
  }
  for (std::size_t i = 0; i < got.palette.size(); ++i)
    if (got.palette[i] != want.palette[i])
      text << "palette entry " << i << " is " << std::hex << got.palette[i] << ", the golden's "
           << want.palette[i] << std::dec << "; ";
  std::size_t count = 0, first = 0;
  // The post-increment counts every difference, but `first` is set only while the count is still
  // 0.
  for (std::size_t i = 0; i < got.pixels.size(); ++i)
    if (got.pixels[i] != want.pixels[i] && count++ == 0) first = i;
  if (count > 0) {
    auto width = static_cast<std::size_t>(got.width);
    // Pixels are stored row after row: at width 640, index 1290 is (10, 2). The int{} makes the
    // values print as numbers even where the pixel type is a character type.
    text << count << " pixels differ; the first at (" << first % width << ", " << first / width
         << ") is " << int{got.pixels[first]} << ", the golden's " << int{want.pixels[first]};
  }
  return text.str();
}

}  // namespace

// A script that does not parse ends here with kBadScript and the parser's message in `errors`; the
// program is never started.
RigRun run_rig(std::string_view script, const rig::Program& program, const RigOptions& options) {
  RigRun run;
  std::vector<rig::ScriptLine> lines;
  try {
    lines = rig::parse_script(script);
  } catch (const rig::ScriptError& e) {
    run.status = rig::kBadScript;
    run.errors = e.what();
    return run;
  }
  rig::RigSettings settings;
  settings.calendar_start = options.calendar_time;
  settings.pointing_device = !options.no_mouse;
  settings.host.symbols = options.symbols;
  settings.keep_in_memory = true;
  settings.keep_bare_names_in_memory = !options.write_every_file;

  std::istringstream in(options.stdin_text);
  std::ostringstream out, err, said;
  settings.say_log = &said;
  // Assigns only the RigResult part of `run`; the console, errors and sentences are filled in
  // afterwards from the local streams.
  static_cast<rig::RigResult&>(run) = rig::run_script(lines, settings, program, in, out, err);
  run.console = out.str();
  run.errors = err.str();
  std::istringstream sentences(said.str());
  // One sentence a line; a final newline adds no empty sentence.
  for (std::string sentence; std::getline(sentences, sentence);) run.sentences.push_back(sentence);
  return run;
}

RigRun run_rig(std::string_view script, const std::vector<std::string>& args,
               const RigOptions& options) {
  // The pointers borrow from `args`, and the lambda below borrows `argv`, so both must last until
  // the run returns. The closing null is not counted in argc: two arguments make four entries and
  // an argc of 3.
  std::vector<const char*> argv{"kelvora"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return run_rig(
      script,
      [&](Context& c) { return run_kelvora(c, static_cast<int>(argv.size()) - 1, argv.data()); },
      options);
}

ScratchDirectory::ScratchDirectory() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
  // A fresh name, made by this call alone (create_directory fails on one that exists).
  const auto base = std::filesystem::temp_directory_path() / ("kelvora-" + name + "-");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base;
    candidate += std::to_string(random());
    // False means the name is taken, so another number is tried; any other failure throws at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a directory " + base.string() + "*");
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code remove_all reports failure instead of throwing, which would end the process
  // from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path golden_directory() {
  return KELVORA_GOLDEN_DIR;
}

::testing::AssertionResult matches_golden(const platform::IndexedImage& image,
                                          std::string_view name,
                                          const std::filesystem::path& directory) {
  std::filesystem::path golden = directory / (std::string(name) + ".png");
  // Regenerating replaces the golden and succeeds without comparing anything.
  if (regenerating_goldens()) {
    std::filesystem::create_directories(golden.parent_path());
    platform::write_png(golden.string(), image);
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  if (!std::filesystem::exists(golden))
    return ::testing::AssertionFailure()
           << "no golden " << golden << "; scripts/regenerate-goldens writes it";
  std::string problem = differences(image, platform::read_png(golden.string()));
  if (problem.empty()) return ::testing::AssertionSuccess();

  // The picture got goes to a separate directory under the same name, for comparing side by side.
  // The parent is created because `name` may hold subdirectories.
  std::filesystem::path actual =
      std::filesystem::path(KELVORA_GOLDEN_ACTUAL_DIR) / (std::string(name) + ".png");
  std::filesystem::create_directories(actual.parent_path());
  platform::write_png(actual.string(), image);
  return ::testing::AssertionFailure() << golden << ": " << problem << " (got: " << actual << ")";
}

}  // namespace kelvora::test
