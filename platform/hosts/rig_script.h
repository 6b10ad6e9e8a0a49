// The rig's scripts: parsing the text, one command a line, and turning the lines into the
// headless host's input timeline. A recorded session is such a script: the rig replays it, and
// the desktop program continues a cut one from it (ContinuingHost).
//
//   click [X Y]               left press, left release 20 ms later         (40 ms)
//   press [X Y] [BUTTONS]     at X Y (moving there first) or at the pointer (20 ms)
//   release [BUTTONS]         default: every button                         (20 ms)
//   move X Y                                                                (20 ms)
//   type TEXT                 printable characters typed on the console     (20 ms each)
//   key NAME                  one key, by its name in the keys table: typed    (20 ms)
//                             on the console (return, backspace, space, 0..9,
//                             a..z), played during graphics (every name)
//   wait MS                                                                 (MS)
//   shot FILE                 the screen as a PNG                           (0 ms)
//   dump FILE                 the game state, layout and places as JSON     (0 ms)
//
// BUTTONS is a mask: 1 left, 2 right, 4 middle; press defaults to 1. `#` starts a comment.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/headless_host.h"

namespace kelvora::rig {

struct ScriptLine {
  enum class Command { click, press, release, move, type, key, wait, shot, dump };
  Command command = Command::wait;
  int number = 0;  // the line's number in the file, from 1
  int x = 0, y = 0;
  bool at_position = false;  // click, press: X Y were given
  int buttons = 0;
  int ms = 0;
  int key = 0;  // key: a platform::ConsoleInput key, 0 when it types nothing there
  platform::Key named = platform::Key::space;  // key: the key as the keyboard gives it
  std::string text;                            // type
  std::string file;                            // shot, dump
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

// The script's lines one at a time; nothing after the last.
using ScriptSource = std::function<std::optional<ScriptLine>()>;

// Reads a script from a stream a line at a time, so a long script is never held whole.
class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in) : in_(in) {}
  // The next command line; throws ScriptError for a malformed one.
  std::optional<ScriptLine> next();

 private:
  std::istream& in_;
  std::string text_;
  int number_ = 0;
};

// Turns script lines, taken one at a time, into the headless host's input timeline.
class Timeline {
 public:
  explicit Timeline(ScriptSource lines) : lines_(std::move(lines)) {}
  std::optional<platform::ScriptedEvent> next();
  // The line the last step came from.
  const ScriptLine& line() const { return line_; }

 private:
  platform::ScriptedEvent key(bool continues_line);
  std::optional<ScriptLine> next_line();
  // Whether the first line ahead that is not a wait, shot or dump types keys.
  bool keys_follow();

  ScriptSource lines_;
  ScriptLine line_;
  std::optional<platform::ScriptedEvent> release_;  // the later half of a click
  std::size_t typed_ = 0;                           // the characters of a `type` line made
  std::deque<ScriptLine> ahead_;                    // lines read to look past waits and captures
};

// A whole script's text as the headless host's input timeline, one step at a time, with the
// length of the steps taken so far: how a recorded session is played again.
class ScriptSteps {
 public:
  // Throws ScriptError for a malformed line.
  explicit ScriptSteps(std::string_view script) : lines_(parse_script(script)) {}
  ScriptSteps(const ScriptSteps&) = delete;
  ScriptSteps& operator=(const ScriptSteps&) = delete;

  std::optional<platform::ScriptedEvent> next() {
    std::optional<platform::ScriptedEvent> step = timeline_.next();
    if (step) length_ += step->length;
    return step;
  }
  platform::Micros length() const { return length_; }

 private:
  std::vector<ScriptLine> lines_;
  std::size_t next_line_ = 0;
  Timeline timeline_{[this]() -> std::optional<ScriptLine> {
    if (next_line_ == lines_.size()) return std::nullopt;
    return lines_[next_line_++];
  }};
  platform::Micros length_ = 0;
};

}  // namespace kelvora::rig
