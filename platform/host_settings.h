// The settings that belong to the host, not to the game: the aids (marks beyond colour, speech),
// the speaker model and the files a desktop run writes. They are read in one place (the
// command line's words that begin with "--", the environment, the settings file, in that order
// of precedence) and handed to the host when it is made; the game's own options never see them.
#pragma once

#include <string>

namespace kelvora::platform {

enum class SpeakerModel { square, cone };

struct HostSettings {
  bool symbols = false;  // each peg colour's mark drawn over the picture
  bool speech = false;   // the screen said in words
  SpeakerModel speaker = SpeakerModel::square;
  std::string record_path;       // where the session is recorded; empty: not recorded
  std::string present_log_path;  // where press and present times go; empty: nowhere
};

}  // namespace kelvora::platform
