// The rig's engine: runs a program on the headless host under a parsed script, takes the
// script's shots and dumps, and decides the run's exit status.
//
// Statuses besides the program's own: 100 when the script is used up while the program waits
// for input, 65 when the program ends with script lines left, 73 when a shot or dump cannot be
// taken or written. Each of the last two leaves one line on the error stream.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/hosts/headless_host.h"
#include "platform/png/png_file.h"
#include "records/context.h"
#include "platform/hosts/rig_script.h"

namespace kelvora::rig {

inline constexpr int kScriptUsedUp = platform::kStatusScriptUsedUp;
inline constexpr int kLinesLeft = 65;
inline constexpr int kBadScript = 64;
inline constexpr int kCannotWrite = 73;

// The program under test: the game's entry routine, or a small program in a test.
using Program = std::function<int(Context&)>;

struct RigSettings {
  std::int64_t calendar_start = 0;
  bool pointing_device = true;
  // Keep the tones, shots, dumps and the names of the files written in the result. Without
  // it the run's memory stays flat however long the script.
  bool keep_in_memory = false;
  // A shot or dump whose name has no directory part is kept in memory only.
  bool keep_bare_names_in_memory = false;
  // Where the tone log goes as the run makes it (see tone_log.h); none when null.
  std::ostream* tone_log = nullptr;
  // The host's settings, from the program arguments' words that begin with "--".
  platform::HostSettings host;
  // Where the program's sentences go, one a line, as it says them; nowhere when null.
  std::ostream* say_log = nullptr;
};

struct RigResult {
  int status = 0;
  // These four are filled with RigSettings::keep_in_memory only.
  std::vector<platform::ToneChange> tones;
  std::map<std::string, platform::IndexedImage> shots;  // by the name the script gave
  std::map<std::string, std::string> dumps;             // JSON text, by name
  std::vector<std::string> files_written;
  platform::IndexedImage final_screen;  // the framebuffer when the program ended
  std::vector<std::string> text_rows;   // the text screen then, each row without its end blanks
  platform::IndexedImage last_shown;    // the last picture presented
  GameState state;
  Layout layout;
};

// Console output goes to `out`, error lines to `err`; the program reads `in`. The script's
// lines are taken from `script` as they come due.
RigResult run_script(const ScriptSource& script, const RigSettings& settings,
                     const Program& program, std::istream& in, std::ostream& out,
                     std::ostream& err);
RigResult run_script(const std::vector<ScriptLine>& script, const RigSettings& settings,
                     const Program& program, std::istream& in, std::ostream& out,
                     std::ostream& err);

}  // namespace kelvora::rig
