// kelvora-rig: runs the game on the headless host under a script.
//
//   kelvora-rig [--script FILE] [--time SECONDS] [--no-mouse] [--tones FILE] -- [ARGUMENTS]
//
// Standard input and output are the program's. The exit status is the program's, or one of
// the rig's own (see rig_engine.h); 64 for a bad option or script, before the program starts.
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kelvora.h"
#include "tools/rig/rig_engine.h"
#include "tools/rig/script.h"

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

void open_script(std::ifstream& file, const std::string& path) {
  file.open(path, std::ios::binary);
  if (!file) throw UsageError("cannot read the script '" + path + "'");
}

// Reads the whole script once, so that a malformed line is reported before the program starts;
// the run then reads it again as it goes, and never holds it whole.
void check_script(const std::string& path) {
  std::ifstream file;
  open_script(file, path);
  rig::ScriptReader reader(file);
  while (reader.next()) {
  }
  if (file.bad()) throw UsageError("cannot read the script '" + path + "'");
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command;
  std::ifstream script_file;
  try {
    command = parse_command_line(argc, argv);
    if (!command.script_file.empty()) {
      check_script(command.script_file);
      open_script(script_file, command.script_file);
    }
  } catch (const rig::ScriptError& e) {
    std::cerr << "kelvora-rig: " << command.script_file << ": " << e.what() << '\n';
    return rig::kBadScript;
  } catch (const UsageError& e) {
    std::cerr << "kelvora-rig: " << e.what() << "\nusage: kelvora-rig [--script FILE] "
              << "[--time SECONDS] [--no-mouse] [--tones FILE] -- [program arguments]\n";
    return rig::kBadScript;
  }

  std::ofstream tones;
  if (!command.tones_file.empty()) {
    tones.open(command.tones_file, std::ios::binary);
    if (!tones) {
      std::cerr << "kelvora-rig: cannot write the tone log '" << command.tones_file << "'\n";
      return rig::kCannotWrite;
    }
    command.settings.tone_log = &tones;
  }

  rig::ScriptReader reader(script_file);
  rig::ScriptSource script = [&]() -> std::optional<rig::ScriptLine> {
    if (!script_file.is_open()) return std::nullopt;
    try {
      return reader.next();
    } catch (const rig::ScriptError& e) {  // the file changed since it was checked
      std::cerr << "kelvora-rig: " << command.script_file << ": " << e.what() << '\n';
      throw platform::RunEnded{rig::kBadScript};
    }
  };
  auto program = [&](Context& c) {
    return run_kelvora(c, static_cast<int>(command.program_argv.size()) - 1,
                       command.program_argv.data());
  };
  rig::RigResult result =
      rig::run_script(script, command.settings, program, std::cin, std::cout, std::cerr);

  if (tones.is_open() && !tones.flush()) {
    std::cerr << "kelvora-rig: cannot write the tone log '" << command.tones_file << "'\n";
    return rig::kCannotWrite;
  }
  return result.status;
}
