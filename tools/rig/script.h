// The rig's scripts: parsing the text, one command a line, and turning the lines into the
// headless host's mouse timeline.
//
//   click [X Y]               left press, left release 20 ms later         (40 ms)
//   press [X Y] [BUTTONS]     at X Y (moving there first) or at the pointer (20 ms)
//   release [BUTTONS]         default: every button                         (20 ms)
//   move X Y                                                                (20 ms)
//   wait MS                                                                 (MS)
//   shot FILE                 the screen as a PNG                           (0 ms)
//   dump FILE                 the game state and layout as JSON             (0 ms)
//
// BUTTONS is a mask: 1 left, 2 right, 4 middle; press defaults to 1. `#` starts a comment.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/headless_host.h"

namespace kelvora::rig {

struct ScriptLine {
  enum class Command { click, press, release, move, wait, shot, dump };
  Command command = Command::wait;
  int number = 0;  // the line's number in the file, from 1
  int x = 0, y = 0;
  bool at_position = false;  // click, press: X Y were given
  int buttons = 0;
  int ms = 0;
  std::string file;  // shot, dump
};

// A malformed line; what() reads "line N: what is wrong".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& problem);
  int line() const { return line_; }

 private:
  int line_;
};

std::vector<ScriptLine> parse_script(std::string_view text);

std::vector<platform::ScriptedEvent> timeline_of(const std::vector<ScriptLine>& lines);

}  // namespace kelvora::rig
