// Fuzzes the rig's script parser: any text either parses or raises ScriptError naming a line
// of the text. Parsed lines carry values in their ranges, in increasing line order; reading
// the same text from a stream gives the same lines; and the timeline has one step a line, two
// for a click, one a character for `type`, with its waits and captures saying whether keys
// come next.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"
#include "platform/hosts/rig_script.h"
#include "tests/fuzz/invariant.h"

namespace {

using kelvora::rig::ScriptLine;
using Command = ScriptLine::Command;
using kelvora::fuzz::check;
using kelvora::fuzz::in;

bool same(const ScriptLine& a, const ScriptLine& b) {
  return a.command == b.command && a.number == b.number && a.x == b.x && a.y == b.y &&
         a.at_position == b.at_position && a.buttons == b.buttons && a.ms == b.ms &&
         a.file == b.file && a.key == b.key && a.named == b.named && a.text == b.text;
}

// One more than the newlines: empty text has one line and "a\n" has two, so an error on an
// unfinished last line is still in range.
int line_count(std::string_view text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

void check_line(const ScriptLine& l) {
  if (l.at_position) {
    check(in(l.x, 0, kelvora::platform::kScreenWidth - 1), "X on the screen");
    check(in(l.y, 0, kelvora::platform::kMaxScreenHeight - 1), "Y on the screen");
  }
  switch (l.command) {
    case Command::click:
    case Command::press:
    case Command::release:
      check(in(l.buttons, 1, 7), "a button mask");
      break;
    case Command::move:
      check(l.at_position, "a move has X Y");
      break;
    case Command::type:
      check(!l.text.empty() && l.text.front() != ' ' && l.text.back() != ' ', "a trimmed text");
      for (char c : l.text) check(in(c, ' ', '~'), "printable ASCII");
      break;
    case Command::key: {
      // What it types on the console, if anything: Return, Backspace, a space, a digit or a
      // lower-case letter, each the key the line names.
      using kelvora::platform::Key;
      const int code = static_cast<int>(l.named);
      const bool typed_as_itself =
          l.named == Key::space || in(code, '0', '9') || in(code, 'a', 'z');
      if (l.named == Key::enter)
        check(l.key == kelvora::platform::ConsoleInput::kReturn, "Return types Return");
      else if (l.named == Key::backspace)
        check(l.key == kelvora::platform::ConsoleInput::kBackspace, "Backspace types Backspace");
      else
        check(l.key == (typed_as_itself ? code : 0), "a key types itself or nothing");
      break;
    }
    case Command::wait:
      check(in(l.ms, 0, 24 * 60 * 60 * 1000), "MS in range");
      break;
    case Command::shot:
    case Command::dump:
      check(!l.file.empty() && l.file.back() != '/', "a file name");
      check(l.file.find_first_of("#\n") == std::string::npos, "no comment or line end in it");
      check(l.file.front() != ' ' && l.file.back() != ' ', "trimmed");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  // Stays empty when the text parses. When it does not, the assignment to lines never happens, so
  // lines stays empty.
  std::optional<int> error_line;
  try {
    lines = kelvora::rig::parse_script(text);
  } catch (const kelvora::rig::ScriptError& e) {
    error_line = e.line();
    check(in(e.line(), 1, line_count(text)), "the error names a line of the text");
  }

  int last = 0;
  for (const ScriptLine& l : lines) {
    // Strictly greater, starting from 0: numbers begin at 1 or later and never repeat, but gaps
    // are allowed.
    check(l.number > last, "lines in order");
    last = l.number;
    check_line(l);
  }

  // The stream reads what the text parses, line by line, and refuses the same line.
  std::istringstream stream(text);
  kelvora::rig::ScriptReader reader(stream);
  try {
    std::size_t read = 0;
    while (std::optional<ScriptLine> got = reader.next()) {
      // For a refused text there is nothing to compare with, so lines before the bad one are only
      // counted. The size test guards the index.
      if (!error_line) check(read < lines.size() && same(*got, lines[read]), "the same lines");
      ++read;
    }
    check(!error_line, "the stream accepts what the text refused");
    // Catches a stream that ends early, which the comparisons inside the loop cannot notice.
    check(read == lines.size(), "the stream ends where the text does");
  } catch (const kelvora::rig::ScriptError& e) {
    // An empty error_line equals no number, so this also fails when the stream refuses a text that
    // parsed.
    check(error_line == e.line(), "the stream refuses the same line");
  }

  if (error_line) return 0;
  std::size_t next = 0;
  // Lines are handed over one at a time through next, and the end is reported again on any further
  // call.
  kelvora::rig::Timeline timeline([&]() -> std::optional<ScriptLine> {
    if (next == lines.size()) return std::nullopt;
    return lines[next++];
  });
  std::size_t steps = 0, expected = 0;
  // A click, a type of "abc" and a wait make 2 + 3 + 1 = 6 steps.
  for (const ScriptLine& l : lines)
    expected += l.command == Command::click ? 2 : l.command == Command::type ? l.text.size() : 1;
  while (auto step = timeline.next()) {
    const ScriptLine& line = timeline.line();
    check(step->line == line.number, "a step names its line");
    if (line.command == Command::wait || line.command == Command::shot ||
        line.command == Command::dump) {
      bool keys = false;
      // Works the answer out afresh from the whole list: the first later line that is no wait,
      // shot or dump decides. In wait, shot, key both captures expect keys; in wait, click, key
      // the wait does not. With no such line the answer is false.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].number <= line.number) continue;
        const Command c = lines[i].command;
        if (c == Command::wait || c == Command::shot || c == Command::dump) continue;
        keys = c == Command::type || c == Command::key;
        break;
      }
      check(step->keys_follow == keys, "waits and captures know whether keys come next");
    }
    ++steps;
  }
  check(steps == expected, "one step a line, two for a click, one a typed character");
  return 0;
}
