// kelvora-rig: runs the game on the headless host under a script.
//
//   kelvora-rig [--script FILE] [--time SECONDS] [--no-mouse] [--tones FILE] -- [ARGUMENTS]
//
// Standard input and output are the program's. The exit status is the program's, or one of
// the rig's own (see rig_engine.h); 64 for a bad option or script, before the program starts.
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kelvora.h"
#include "tools/rig/rig_engine.h"
#include "tools/rig/script.h"
#include "tools/rig/tone_log.h"

namespace {

using namespace kelvora;

struct CommandLine {
  std::string script_file;
  std::string tones_file;
  rig::RigSettings settings;
  std::vector<const char*> program_argv{"kelvora"};
};

class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::int64_t seconds_of(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    throw UsageError("--time needs a whole number of seconds, not '" + std::string(text) + "'");
  return value;
}

CommandLine parse_command_line(int argc, char** argv) {
  CommandLine command;
  int i = 1;
  auto value_of = [&](std::string_view option) -> std::string {
    if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--script")
      command.script_file = value_of(arg);
    else if (arg == "--tones")
      command.tones_file = value_of(arg);
    else if (arg == "--time")
      command.settings.calendar_start = seconds_of(value_of(arg));
    else if (arg == "--no-mouse")
      command.settings.pointing_device = false;
    else
      throw UsageError("unknown option '" + std::string(arg) + "'");
  }
  for (; i < argc; ++i) command.program_argv.push_back(argv[i]);
  command.program_argv.push_back(nullptr);  // argv[argc], as a C run-time leaves it
  return command;
}

std::string contents_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw UsageError("cannot read the script '" + path + "'");
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command;
  std::vector<rig::ScriptLine> script;
  try {
    command = parse_command_line(argc, argv);
    if (!command.script_file.empty()) script = rig::parse_script(contents_of(command.script_file));
  } catch (const rig::ScriptError& e) {
    std::cerr << "kelvora-rig: " << command.script_file << ": " << e.what() << '\n';
    return rig::kBadScript;
  } catch (const UsageError& e) {
    std::cerr << "kelvora-rig: " << e.what() << "\nusage: kelvora-rig [--script FILE] "
              << "[--time SECONDS] [--no-mouse] [--tones FILE] -- [program arguments]\n";
    return rig::kBadScript;
  }

  auto program = [&](Context& c) {
    return run_kelvora(c, static_cast<int>(command.program_argv.size()) - 1,
                       command.program_argv.data());
  };
  rig::RigResult result =
      rig::run_script(script, command.settings, program, std::cin, std::cout, std::cerr);

  if (!command.tones_file.empty()) {
    std::ofstream tones(command.tones_file, std::ios::binary);
    tones << rig::format_tone_log(result.tones);
    if (!tones.flush()) {
      std::cerr << "kelvora-rig: cannot write the tone log '" << command.tones_file << "'\n";
      return rig::kCannotWrite;
    }
  }
  return result.status;
}
