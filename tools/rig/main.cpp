// kelvora-rig: runs the game on the headless host under a script.
//
//   kelvora-rig [--script FILE] [--time SECONDS] [--no-mouse] [--symbols] [--tones FILE]
//               [--say FILE] -- [ARGUMENTS]
//
// --say writes the sentences the program says, one a line, as every host hears them.
//
// With --symbols (before or after the "--") the shots show each peg's mark, as a window shows
// them with its marks on.
//
// Standard input and output are the program's. The exit status is the program's, or one of
// the rig's own (see rig_engine.h); 64 for a bad option or script, before the program starts.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/rig_script.h"
#include "platform/os/os.h"
#include "shell/kelvora.h"
#include "tools/rig/output_file.h"
#include "tools/rig/rig_engine.h"
#include "tools/rig/utf8_path.h"

namespace {

using namespace kelvora;

struct CommandLine {
  std::string script_file;
  std::string tones_file;
  std::string say_file;
  rig::RigSettings settings;
  std::vector<std::string> program_arguments;  // after the "--"
};

class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file the run writes as it goes (the tone log, the sentences): made before the run and put
// in place after it. One line on standard error says when it cannot be written.
struct RunLog {
  const char* what;
  std::optional<rig::OutputFile> file;

  // Opens `path` for `log`; none is wanted when it is empty.
  bool open(const std::string& path, std::ostream*& log) {
    if (path.empty()) return true;
    try {
      log = &file.emplace(path).stream();
      return true;
    } catch (const std::exception& e) {
      return fail(e);
    }
  }
  bool finish() {
    try {
      if (file) file->finish();
      return true;
    } catch (const std::exception& e) {
      return fail(e);
    }
  }
  bool fail(const std::exception& e) const {
    std::cerr << "kelvora-rig: cannot write " << what << ": " << e.what() << '\n';
    return false;
  }
};

std::int64_t seconds_of(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    throw UsageError("--time needs a whole number of seconds, not '" + std::string(text) + "'");
  return value;
}

CommandLine parse_command_line(const std::vector<std::string>& words) {
  CommandLine command;
  std::size_t i = 0;
  auto value_of = [&](std::string_view option) -> std::string {
    if (i + 1 >= words.size() || words[i + 1].empty())
      throw UsageError(std::string(option) + " needs a value");
    return words[++i];
  };
  for (; i < words.size(); ++i) {
    std::string_view arg = words[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--script")
      command.script_file = value_of(arg);
    else if (arg == "--tones")
      command.tones_file = value_of(arg);
    else if (arg == "--say")
      command.say_file = value_of(arg);
    else if (arg == "--time")
      command.settings.calendar_start = seconds_of(value_of(arg));
    else if (arg == "--no-mouse")
      command.settings.pointing_device = false;
    else if (arg == "--symbols")
      command.settings.host.symbols = true;
    else
      throw UsageError("unknown option '" + std::string(arg) + "'");
  }
  command.program_arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  // The host's own words among the program's, read as the desktop program reads them (the
  // environment and the settings file are left out, so that a run replays alike anywhere).
  std::vector<std::string> problems;
  platform::apply_arguments(command.settings.host, command.program_arguments, problems);
  for (const std::string& problem : problems) std::cerr << problem << '\n';
  return command;
}

// The script's lines as the run takes them. A regular file is read twice: once before the
// program starts, so that a malformed line stops the rig then, and again as the run goes, so
// that a long script is never held whole. Anything else (a pipe) is read whole at the start.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& path) : path_(path) {
    file_.open(rig::path_of(path), std::ios::binary);
    if (!file_) throw UsageError("cannot read the script '" + path + "'");
    rig::ScriptReader reader(file_);
    if (std::filesystem::is_regular_file(rig::path_of(path))) {
      while (reader.next()) {
      }
      check_read();
      file_.clear();
      file_.seekg(0);
      reader_.emplace(file_);
    } else {
      while (std::optional<rig::ScriptLine> line = reader.next()) lines_.push_back(*line);
      check_read();
    }
  }

  // The next line; nothing at the end, or when the file no longer reads as it did.
  std::optional<rig::ScriptLine> next() {
    if (!reader_) {
      if (next_ == lines_.size()) return std::nullopt;
      return lines_[next_++];
    }
    try {
      return reader_->next();
    } catch (const rig::ScriptError& e) {
      std::cerr << "kelvora-rig: " << path_ << ": " << e.what() << '\n';
      changed_ = true;
      return std::nullopt;
    }
  }
  bool changed() const { return changed_; }

 private:
  void check_read() {
    if (file_.bad()) throw UsageError("cannot read the script '" + path_ + "'");
  }

  std::string path_;
  std::ifstream file_;
  std::optional<rig::ScriptReader> reader_;
  std::vector<rig::ScriptLine> lines_;
  std::size_t next_ = 0;
  bool changed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  CommandLine command;
  std::optional<ScriptFile> script_file;
  try {
    command = parse_command_line(os::arguments(argc, argv));
    if (!command.script_file.empty()) script_file.emplace(command.script_file);
  } catch (const rig::ScriptError& e) {
    std::cerr << "kelvora-rig: " << command.script_file << ": " << e.what() << '\n';
    return rig::kBadScript;
  } catch (const UsageError& e) {
    std::cerr << "kelvora-rig: " << e.what() << "\nusage: kelvora-rig [--script FILE] "
              << "[--time SECONDS] [--no-mouse] [--symbols] [--tones FILE] [--say FILE] -- "
                 "[program arguments]\n";
    return rig::kBadScript;
  }

  RunLog tones{"the tone log", {}}, sentences{"the sentences", {}};
  if (!tones.open(command.tones_file, command.settings.tone_log) ||
      !sentences.open(command.say_file, command.settings.say_log))
    return rig::kCannotWrite;

  rig::ScriptSource script = [&]() -> std::optional<rig::ScriptLine> {
    if (!script_file) return std::nullopt;
    return script_file->next();
  };
  auto program = [&](Context& c) { return run_kelvora(c, command.program_arguments); };
  rig::RigResult result =
      rig::run_script(script, command.settings, program, std::cin, std::cout, std::cerr);

  if (!tones.finish() || !sentences.finish()) return rig::kCannotWrite;
  if (script_file && script_file->changed()) return rig::kBadScript;
  return result.status;
}
