// The settings that belong to the host, not to the game: the aids (marks beyond colour, speech),
// the sound, the speaker model and the files a desktop run writes. They are read in one place,
// from three layers, the stronger over the weaker:
//
//   the command line   words that begin with "--": --symbols, --speech, --sound=no,
//                      --speaker=cone (a valued one is written --name=value), and --continue
//                      and --replay=FILE, which only the command line says; the game's own
//                      option walk ignores every such word
//   the environment    KELVORA_SYMBOLS=yes, KELVORA_SPEECH, KELVORA_SOUND, KELVORA_SPEAKER,
//                      and the paths KELVORA_RECORD and KELVORA_PRESENT_LOG
//   the settings file  lines "symbols yes", "speech no", "sound yes", "speaker square"
//
// and handed to the host when it is made. A word, value or line that cannot be read is one
// line of `problems` (printable characters only, cut short) and leaves the setting as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::platform {

enum class SpeakerModel { square, cone };

struct HostSettings {
  bool symbols = false;  // each peg colour's mark drawn over the picture
  bool speech = false;   // the screen said in words
  bool sound = true;     // the speaker heard at all
  SpeakerModel speaker = SpeakerModel::square;
  bool continue_game = false;    // --continue: go on with the game a cut run left
  std::string replay_path;       // --replay=FILE: a recording played in the window first
  std::string record_path;       // where the session is recorded; empty: not recorded
  std::string present_log_path;  // where press and present times go; empty: nowhere

  bool operator==(const HostSettings&) const = default;
};

// A variable's value, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// The settings file's lines over `settings`.
void apply_settings_file(HostSettings& settings, std::string_view text,
                         std::vector<std::string>& problems);
void apply_environment(HostSettings& settings, const Environment& environment,
                       std::vector<std::string>& problems);
// The words of the command line that begin with "--"; every other word is the game's.
void apply_arguments(HostSettings& settings, const std::vector<std::string>& words,
                     std::vector<std::string>& problems);

// The three layers at once, the file's text first ("" when there is none).
HostSettings read_host_settings(std::string_view file_text, const Environment& environment,
                                const std::vector<std::string>& words,
                                std::vector<std::string>& problems);

// The settings file's text for `settings`: the settings a player chooses, not the paths.
std::string format_settings_file(const HostSettings& settings);

// `text` in quotes as a message may show it: printable ASCII only (others as '?'), at most
// `limit` characters of it, "..." after a cut.
std::string printable_quoted(std::string_view text, std::size_t limit = 40);

}  // namespace kelvora::platform
