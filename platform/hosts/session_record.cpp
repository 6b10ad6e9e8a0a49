// Writing the session as a rig script: the header with the replay command, the lead that
// lines up the seconds, and each event as a line at its due time.
#include "platform/hosts/session_record.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/mouse_driver.h"
#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Rounds towards minus infinity where plain division rounds towards zero: for -1 and 1'000'000 the
// quotient is 0 with a remainder, the signs differ, so the result is -1. What is left over after
// taking out whole seconds is therefore never negative.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// An argument as a shell reads it back, on one line whatever it holds.
std::string quoted(const std::string& argument) {
  // An empty argument is not plain, so it comes out as '' and still counts as a word when read
  // back.
  bool plain = !argument.empty();
  bool control = false;
  for (unsigned char c : argument) {
    plain = plain &&
            (std::isalnum(c) ||
             std::string_view("-_.,/=+:@%").find(static_cast<char>(c)) != std::string_view::npos);
    // Bytes from 0x7f up count as control too, so UTF-8 text is written as \xHH and the line stays
    // plain ASCII.
    control = control || c < 0x20 || c >= 0x7f;
  }
  if (plain) return argument;
  std::string out = control ? "$'" : "'";
  for (unsigned char c : argument) {
    if (!control && c == '\'') {
      // Inside '...' nothing can be escaped, so the quote closes, an escaped quote follows and a
      // new one opens: it's becomes 'it'\''s'.
      out += "'\\''";
    } else if (control && (c == '\'' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (control && (c < 0x20 || c >= 0x7f)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

// read_kept_session compares this text exactly, and the third line too, so any change to them
// makes records already on disk unreadable.
constexpr std::string_view kFirstLine =
    "# A Kelvora session recorded by the desktop program. Replay it with\n";
constexpr std::string_view kCommandStart = "#   ";
constexpr std::string_view kThirdLine =
    "# Every line is due when the one before has had its length, from the mouse reset on.\n";
constexpr std::string_view kCutMark = "# cut: ";
constexpr std::string_view kEndLine = "# the end of the session\n";

std::string header(std::int64_t start, const std::vector<std::string>& arguments) {
  return std::string(kFirstLine) + std::string(kCommandStart) +
         SessionRecord::replay_command(start, arguments) + "\n" + std::string(kThirdLine);
}

// The words of a command line as `quoted` writes them: plain, '...' (a quote in it as '\''),
// or $'...' with \\, \' and \xHH. Nothing when the line is not in that form.
std::optional<std::vector<std::string>> shell_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Takes lower-case digits only, as `quoted` writes them with %02x.
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    // A word runs to the next space outside quotes and may be joined from several pieces:
    // 'it'\''s' adds it, then ', then s to the same word.
    while (i < line.size() && line[i] != ' ') {
      if (line.compare(i, 2, "$'") == 0) {
        for (i += 2; i < line.size() && line[i] != '\''; ++i) {
          if (line[i] != '\\') {
            word += line[i];
          } else if (i + 1 < line.size() && line[i + 1] == 'x' && i + 3 < line.size() &&
                     hex(line[i + 2]) >= 0 && hex(line[i + 3]) >= 0) {
            word += static_cast<char>(hex(line[i + 2]) * 16 + hex(line[i + 3]));
            // With the loop's own step this passes all four characters of \xHH.
            i += 3;
          } else if (i + 1 < line.size()) {
            word += line[++i];
          }
        }
        // The line ended before the closing quote.
        if (i == line.size()) return std::nullopt;
        ++i;
      } else if (line[i] == '\'') {
        const std::size_t end = line.find('\'', i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        word.append(line.substr(i + 1, end - i - 1));
        i = end + 1;
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        word += line[i + 1];
        i += 2;
      } else {
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::string kept_session_path() {
  const std::string folder = os::state_folder();
  return folder.empty() ? "" : folder + "/session";
}

std::optional<KeptSession> read_kept_session(std::string_view text, std::string& why) {
  // Cuts the next line off the front of `text` and returns it without its newline; a last line
  // that has no newline is taken whole.
  auto take_line = [&text]() {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
  };
  auto refuse = [&why](std::string reason) -> std::optional<KeptSession> {
    why = std::move(reason);
    return std::nullopt;
  };
  if (text.substr(0, kFirstLine.size()) != kFirstLine)
    return refuse("it is not a session recorded by Kelvora");
  take_line();
  const std::string_view command = take_line();
  // Must stay the same as what `header` writes through replay_command, up to the start time.
  const std::string_view replay = "#   kelvora-rig --script FILE --time ";
  if (command.substr(0, replay.size()) != replay) return refuse("its replay command is damaged");
  std::optional<std::vector<std::string>> words = shell_words(command.substr(replay.size()));
  // The words are the start time, the -- and then the arguments: "12 -- a b" gives start 12 and
  // arguments a and b.
  if (!words || words->size() < 2 || (*words)[1] != "--")
    return refuse("its replay command is damaged");
  KeptSession kept;
  const std::string& time = words->front();
  auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), kept.start);
  // The number must fill the whole word and fit 64 bits, so 12x is refused rather than read as 12.
  if (error != std::errc() || end != time.data() + time.size())
    return refuse("its replay command is damaged");
  kept.arguments.assign(words->begin() + 2, words->end());
  if (take_line() != kThirdLine.substr(0, kThirdLine.size() - 1))
    return refuse("its header is damaged");
  while (!text.empty()) {
    const std::string_view line = take_line();
    if (line == kEndLine.substr(0, kEndLine.size() - 1)) {
      if (!text.empty()) return refuse("it goes on after its end");
      return kept;
    }
    if (line.substr(0, kCutMark.size()) == kCutMark) {
      // Kept out of the script, so that resume, which writes the script out again, does not carry
      // the old mark into the middle of the new record.
      kept.cut = std::string(line.substr(kCutMark.size()));
    } else {
      kept.script.append(line);
      kept.script += '\n';
    }
  }
  return refuse("it was cut short (it has no end)");
}

// write_errors_ takes its size from outs_, not from the parameter already moved from, so outs_
// must stay declared before it.
SessionRecord::SessionRecord(std::vector<std::FILE*> outs, std::function<Micros()> monotonic,
                             std::vector<std::string> program_arguments)
    : outs_(std::move(outs)),
      write_errors_(outs_.size(), 0),
      monotonic_(std::move(monotonic)),
      arguments_(std::move(program_arguments)) {}

void SessionRecord::write(const std::string& text) {
  for (std::size_t i = 0; i < outs_.size(); ++i) {
    bool written = std::fputs(text.c_str(), outs_[i]) >= 0;
    // The flush comes first in the condition so that it runs even after a failed fputs. Flushing
    // at each write also brings out errors that buffering would hide until later.
    written = std::fflush(outs_[i]) == 0 && written;
    // Only the first failure is kept; EIO fills in when errno is 0, since 0 here means no failure.
    if (!written && write_errors_[i] == 0) write_errors_[i] = errno != 0 ? errno : EIO;
  }
}

int SessionRecord::write_error(const std::FILE* out) const {
  for (std::size_t i = 0; i < outs_.size(); ++i)
    if (outs_[i] == out) return write_errors_[i];
  return 0;
}

std::string SessionRecord::replay_command(std::int64_t start,
                                          const std::vector<std::string>& arguments) {
  std::string command = "kelvora-rig --script FILE --time " + std::to_string(start) + " --";
  for (const std::string& argument : arguments) {
    command += ' ';
    command += quoted(argument);
  }
  return command;
}

void SessionRecord::reset(std::int64_t epoch_micros, Micros waited) {
  if (started_) return;
  started_ = true;
  reset_at_ = monotonic_();
  clock_at_reset_ = waited;
  // The replay's calendar is start + its clock in whole seconds: the lead makes its clock at
  // the reset plus the lead fall on the real calendar's second boundaries.
  std::int64_t offset = epoch_micros - waited;
  // For a calendar of 10'700'000 and 300'000 waited, the offset is 10'400'000: start 10, lead 400
  // ms. The replay's clock at reset plus lead is then 0.7 s, which on start 10 gives the real
  // 10.7.
  start_ = floor_div(offset, kMicrosPerSecond);
  lead_ms_ = (offset - start_ * kMicrosPerSecond) / 1000;
  // Left at 0, not at the lead: due_now adds the lead, so the first event's `wait` contains it.
  free_from_ = 0;
  last_due_ = 0;
  ++lines_begun_;
  write(header(start_, arguments_));
}

void SessionRecord::resume(const KeptSession& kept, Micros clock_at_reset, std::int64_t script_ms,
                           std::int64_t script_length_ms) {
  if (started_) return;
  started_ = true;
  start_ = kept.start;
  clock_at_reset_ = clock_at_reset;
  lead_ms_ = 0;  // the kept script's first wait lined up its seconds
  // As if the reset had been script_ms ago, so that due_now counts on from where the replay
  // stands.
  reset_at_ = monotonic_() - script_ms * 1000;
  // The kept script's last line may still be running; new lines wait until it has had its length.
  free_from_ = std::max(script_ms, script_length_ms);
  last_due_ = script_ms;
  ++lines_begun_;
  write(header(start_, kept.arguments) + kept.script);
}

std::int64_t SessionRecord::due_now() const {
  Micros since = std::max<Micros>(0, monotonic_() - reset_at_);
  // Rounds up to whole milliseconds: with a lead of 400, 2'500'100 microseconds after the reset is
  // due at 2901. Never earlier than free_from_, so events in a burst queue up behind each other.
  return std::max(lead_ms_ + (since + 999) / 1000, free_from_);
}

// `due` must not be before free_from_. With free_from_ 0 and due 2901 this writes "wait 2901" and
// the text, and the next line can come at 2921.
void SessionRecord::line(std::int64_t due, const std::string& text) {
  std::string lines;
  if (due > free_from_) lines = "wait " + std::to_string(due - free_from_) + "\n";
  write(lines + text + "\n");
  free_from_ = due + kStep / 1000;
  ++lines_begun_;
}

void SessionRecord::flush_motion() {
  if (!motion_) return;
  line(motion_->due, "move " + std::to_string(motion_->x) + " " + std::to_string(motion_->y));
  motion_.reset();
}

void SessionRecord::moved(int x, int y) {
  if (!started_ || finished_) return;
  if (motion_) {
    // The held motion keeps its due time and takes the newer position: one due at 2901 is changed
    // in place up to 2920, and from 2921 it is written and a new one may begin.
    if (due_now() < motion_->due + kStep / 1000) {
      motion_->x = x_ = x;
      motion_->y = y_ = y;
      return;
    }
    flush_motion();
  }
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  last_due_ = due_now();
  motion_ = Motion{x, y, last_due_};
  ++lines_begun_;
}

void SessionRecord::pressed(int button) {
  if (!started_ || finished_ || (held_ & button) != 0) return;
  // Before due_now, since writing the motion moves free_from_ on; the press then follows the
  // motion in both order and time.
  flush_motion();
  held_ |= button;
  last_due_ = due_now();
  line(last_due_, "press " + std::to_string(button));
}

void SessionRecord::released(int button) {
  // A button whose press was not recorded, such as one pressed before the reset, gets no release
  // line either.
  if (!started_ || finished_ || (held_ & button) == 0) return;
  flush_motion();
  held_ &= ~button;
  last_due_ = due_now();
  line(last_due_, "release " + std::to_string(button));
}

void SessionRecord::released_all() {
  if (!started_ || finished_ || held_ == 0) return;
  flush_motion();
  held_ = 0;
  last_due_ = due_now();
  line(last_due_, "release");
}

std::int64_t SessionRecord::calendar_time() const {
  // Counts from the last event's due time, not from the present, so it stands still between
  // events. With start 10, clock 300'000 and last event at 2901, 3.201 s floors to 3 and the
  // result is 13.
  return start_ + floor_div(clock_at_reset_ + last_due_ * 1000, kMicrosPerSecond);
}

void SessionRecord::finish(const std::string& cut) {
  if (!started_ || finished_) return;
  flush_motion();
  finished_ = true;
  // The cut mark goes before the end line, because read_kept_session refuses a record that goes on
  // after its end.
  write((cut.empty() ? "" : std::string(kCutMark) + cut + "\n") + std::string(kEndLine));
}

}  // namespace kelvora::platform
