// Parsing rig scripts and laying their lines out on the mouse timeline.
#include "platform/hosts/rig_script.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <string>
#include <utility>

#include "platform/frame.h"
#include "platform/keys_table.h"
#include "platform/mouse_driver.h"

namespace kelvora::rig {

namespace {

using Command = ScriptLine::Command;
using platform::Micros;
using platform::ScriptedEvent;

constexpr Micros kMouseStep = 20'000;  // a press, a release or a move
constexpr int kAllButtons =
    platform::MouseDriver::kLeft | platform::MouseDriver::kRight | platform::MouseDriver::kMiddle;
// A day is 86,400,000 ms, which fits an int; in microseconds it would not, so Timeline::next
// widens the value before it multiplies.
constexpr int kMaxWaitMs = 24 * 60 * 60 * 1000;

// The carriage return counts as a blank because lines are cut at the newline alone, which leaves
// it at the end of a CRLF line.
constexpr std::string_view kBlanks = " \t\r";

// The early return matters: substr throws when it is given npos as its start.
std::string_view trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The words are views into the storage behind `s`, not copies, so that storage must outlive them;
// rest_of_line also relies on this to find where a word stood.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> words;
  for (;;) {
    std::size_t start = s.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return words;
    // The last word has no blank after it, so the search gives npos and the minimum turns that
    // into the end of the text.
    std::size_t end = std::min(s.find_first_of(kBlanks, start), s.size());
    words.push_back(s.substr(start, end - start));
    s.remove_prefix(end);
  }
}

// What a key types on the console: Return, Backspace, a space, a digit or a letter.
int console_key(platform::Key key) {
  switch (key) {
    case platform::Key::enter:
      return platform::ConsoleInput::kReturn;
    case platform::Key::backspace:
      return platform::ConsoleInput::kBackspace;
    case platform::Key::space:
      return ' ';
    default:
      if (platform::digit_of(key) >= 0 || platform::letter_of(key) != '\0')
        return static_cast<int>(key);
      // Not an error: a key such as f1 or left types nothing on the console but is still a valid
      // `key` line, carried by `named`.
      return 0;
  }
}

// Parses one line that holds at least one word, since parse() reads words_[0] unchecked;
// parse_line drops blank lines first. The text must outlive the parser, which keeps views into it.
class LineParser {
 public:
  LineParser(int number, std::string_view text) : number_(number), text_(text) {
    line_.number = number;
    words_ = words_of(text);
  }

  ScriptLine parse() {
    std::string_view name = words_[0];
    std::size_t values = words_.size() - 1;
    if (name == "click") {
      line_.command = Command::click;
      line_.buttons = platform::MouseDriver::kLeft;
      // A single value falls through to the check below and is refused, because X without Y means
      // nothing.
      if (values == 2)
        position(1);
      else
        expect(values == 0, "click takes no values or X Y");
    } else if (name == "press") {
      line_.command = Command::press;
      expect(values <= 3, "press takes [X Y] [BUTTONS]");
      line_.buttons = platform::MouseDriver::kLeft;
      if (values >= 2) position(1);
      // The number of values decides what they mean: `press 4` gives buttons, `press 10 20` a
      // position, `press 10 20 4` both. The mask is the last word each time, so its index equals
      // `values`.
      if (values == 1 || values == 3) line_.buttons = buttons(values);
    } else if (name == "release") {
      line_.command = Command::release;
      expect(values <= 1, "release takes [BUTTONS]");
      line_.buttons = values == 1 ? buttons(1) : kAllButtons;
    } else if (name == "move") {
      line_.command = Command::move;
      expect(values == 2, "move takes X Y");
      position(1);
    } else if (name == "type") {
      line_.command = Command::type;
      // Taken from the raw line rather than from the words, so that runs of blanks inside the text
      // survive.
      line_.text = rest_of_line(words_[0]);
      // Blanks are trimmed at the ends alone, so a tab inside the text gets this far and is
      // refused here.
      for (char c : line_.text)
        expect(c >= ' ' && c <= '~', "type takes printable ASCII characters only");
    } else if (name == "key") {
      line_.command = Command::key;
      expect(values == 1, "key takes the name of one key");
      const std::optional<platform::Key> named = platform::key_named(words_[1]);
      if (!named)
        fail("'" + std::string(words_[1]) +
             "' is not a key: tab, shift+tab, space, return, escape, backspace, left, right, up, "
             "down, 0..9, a..z, f1..f3, f5");
      line_.named = *named;
      line_.key = console_key(*named);
    } else if (name == "wait") {
      line_.command = Command::wait;
      expect(values == 1, "wait takes MS");
      line_.ms = number(1, "MS", 0, kMaxWaitMs);
    } else if (name == "shot" || name == "dump") {
      line_.command = name == "shot" ? Command::shot : Command::dump;
      line_.file = rest_of_line(words_[0]);
      // back() needs a non-empty name, which rest_of_line guarantees by throwing otherwise.
      if (line_.file.back() == '/') fail("'" + line_.file + "' names a directory, not a file");
    } else {
      fail("unknown command '" + std::string(name) + "'");
    }
    return line_;
  }

 private:
  [[noreturn]] void fail(const std::string& problem) { throw ScriptError(number_, problem); }
  void expect(bool ok, const char* problem) {
    if (!ok) fail(problem);
  }

  int number(std::size_t index, const char* what, int low, int high) {
    std::string_view word = words_[index];
    long long value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so `12px` shows up as an end short of
    // the word, and a value too big for long long as an error. The range check comes before the
    // narrowing to int.
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
      fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not '" + std::string(word) + "'");
    return static_cast<int>(value);
  }

  void position(std::size_t index) {
    line_.at_position = true;
    line_.x = number(index, "X", 0, platform::kScreenWidth - 1);
    line_.y = number(index + 1, "Y", 0, platform::kMaxScreenHeight - 1);
  }

  // The range starts at 1, so a mask of no buttons cannot be written.
  int buttons(std::size_t index) { return number(index, "BUTTONS", 1, kAllButtons); }

  // What follows the command, without the blanks around it; never empty.
  std::string rest_of_line(std::string_view command) {
    // The pointer difference is valid because `command` is a view into text_. For `  type hi` the
    // command starts at 2 and is 4 long, so the rest starts at 6 and trims to `hi`.
    std::size_t after = static_cast<std::size_t>(command.data() - text_.data()) + command.size();
    std::string_view rest = trimmed(text_.substr(after));
    if (rest.empty())
      fail(std::string(command) + (command == "type" ? " needs a text" : " needs a file name"));
    return std::string(rest);
  }

  int number_;
  std::string_view text_;
  std::vector<std::string_view> words_;
  ScriptLine line_;
};

}  // namespace

ScriptError::ScriptError(int line, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}

namespace {

// One line of the file: nothing for a blank line or a comment.
std::optional<ScriptLine> parse_line(int number, std::string_view line) {
  // Without a `#`, find gives npos and the whole line stays. The cut comes before any parsing, so
  // a `#` inside a typed text or a file name starts a comment too.
  line = line.substr(0, line.find('#'));
  if (trimmed(line).empty()) return std::nullopt;
  return LineParser(number, line).parse();
}

}  // namespace

// Blank and comment lines are counted though they yield nothing, so errors name the line as an
// editor shows it. The first malformed line throws and no lines are returned.
std::vector<ScriptLine> parse_script(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // A last line without a newline has `end` at the size, and one more would run past the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (auto parsed = parse_line(++number, line)) lines.push_back(std::move(*parsed));
  }
  return lines;
}

// Reusing text_ for each line is fine because a ScriptLine holds its own copies of the text and
// file name.
std::optional<ScriptLine> ScriptReader::next() {
  while (std::getline(in_, text_))
    if (auto parsed = parse_line(++number_, text_)) return parsed;
  return std::nullopt;
}

// The next character of a `type` line, each a step of its own.
ScriptedEvent Timeline::key(bool continues_line) {
  ScriptedEvent e;
  e.kind = ScriptedEvent::Kind::key;
  e.line = line_.number;
  e.key = static_cast<unsigned char>(line_.text[typed_++]);
  e.length = kMouseStep;
  e.continues_line = continues_line;
  return e;
}

// Lines that keys_follow has read ahead come first, or the script would run out of order.
std::optional<ScriptLine> Timeline::next_line() {
  if (ahead_.empty()) return lines_();
  ScriptLine line = std::move(ahead_.front());
  ahead_.pop_front();
  return line;
}

// Lines read here are queued in ahead_, not consumed. For a wait, a shot and then a `type`, the
// wait reads both later lines and answers true; the shot then finds the `type` already queued.
bool Timeline::keys_follow() {
  for (std::size_t i = 0;; ++i) {
    if (i == ahead_.size()) {
      std::optional<ScriptLine> later = lines_();
      if (!later) return false;
      ahead_.push_back(std::move(*later));
    }
    switch (ahead_[i].command) {
      case Command::type:
      case Command::key:
        return true;
      case Command::wait:
      case Command::shot:
      case Command::dump:
        // Leaves the switch, not the loop: the search goes on to the next line.
        break;
      default:
        return false;
    }
  }
}

// What is left of the current line goes out before a new one is taken: a click's release, then the
// remaining characters. line_ is replaced after that, so line() matches the step just returned.
std::optional<ScriptedEvent> Timeline::next() {
  if (release_) return std::exchange(release_, std::nullopt);
  // typed_ keeps its old value after a `type` line, which does no harm: other commands have an
  // empty text, and the next `type` sets it back to 0.
  if (typed_ < line_.text.size()) return key(true);
  std::optional<ScriptLine> line = next_line();
  if (!line) return std::nullopt;
  line_ = std::move(*line);
  ScriptedEvent e;
  e.line = line_.number;
  e.x = line_.x;
  e.y = line_.y;
  e.at_position = line_.at_position;
  e.buttons = line_.buttons;
  e.length = kMouseStep;
  switch (line_.command) {
    case Command::click:
      e.kind = ScriptedEvent::Kind::press;
      // The copy takes over the buttons and the length, so a click lasts 2 x 20,000 microseconds.
      // Clearing at_position leaves the release without a position of its own.
      release_ = e;
      release_->kind = ScriptedEvent::Kind::release;
      release_->at_position = false;
      release_->continues_line = true;
      break;
    case Command::press:
      e.kind = ScriptedEvent::Kind::press;
      break;
    case Command::release:
      e.kind = ScriptedEvent::Kind::release;
      break;
    case Command::move:
      e.kind = ScriptedEvent::Kind::move;
      break;
    case Command::type:
      typed_ = 0;
      return key(false);
    case Command::key:
      e.kind = ScriptedEvent::Kind::key;
      e.key = line_.key;
      e.named = line_.named;
      break;
    case Command::wait:
      e.kind = ScriptedEvent::Kind::pause;
      // The cast comes before the multiplication to keep it out of int: 1500 ms becomes 1,500,000.
      e.length = static_cast<Micros>(line_.ms) * 1000;
      e.keys_follow = keys_follow();
      break;
    case Command::shot:
    case Command::dump:
      e.kind = ScriptedEvent::Kind::capture;
      e.length = 0;
      e.keys_follow = keys_follow();
      break;
  }
  return e;
}

}  // namespace kelvora::rig
