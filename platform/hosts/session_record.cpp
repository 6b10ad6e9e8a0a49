// Writing the session as a rig script: the header with the replay command, the lead that
// lines up the seconds, and each event as a line at its due time.
#include "platform/hosts/session_record.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/mouse_driver.h"

namespace kelvora::platform {

namespace {

// Turns mouse events into script lines timed in milliseconds from the first reset, which fixes the
// start time and the lead and prints the header. Before that reset and after finish, events are
// ignored. An event's due time comes from the clock, but no earlier than free_from_, the end of
// the last line written; line() then writes the gap, if there is one, as a wait. A motion is held
// in motion_ so that a later one can replace it, and it goes out before any button line.
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Rounds down where plain division rounds towards zero: floor_div(-1, 1000000) is -1, not 0. The
// remainder that reset takes from it is therefore 0 or more, and so is the lead.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// An argument as a shell reads it back, on one line whatever it holds.
std::string quoted(const std::string& argument) {
  // An empty argument is not plain: written bare it would vanish from the command, so it becomes
  // ''.
  bool plain = !argument.empty();
  bool control = false;
  // Unsigned, because isalnum must not get a negative value and the escape below must print as two
  // digits.
  for (unsigned char c : argument) {
    plain = plain &&
            (std::isalnum(c) ||
             std::string_view("-_.,/=+:@%").find(static_cast<char>(c)) != std::string_view::npos);
    // A raw newline would end the # line the command stands on. The $'...' form carries it as
    // \x0a.
    control = control || c < 0x20 || c >= 0x7f;
  }
  if (plain) return argument;
  std::string out = control ? "$'" : "'";
  for (unsigned char c : argument) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and the quote reopened: it's becomes 'it'\''s'.
    if (!control && c == '\'') {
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

}  // namespace

SessionRecord::SessionRecord(std::FILE* out, std::function<Micros()> monotonic,
                             std::vector<std::string> program_arguments)
    : out_(out), monotonic_(std::move(monotonic)), arguments_(std::move(program_arguments)) {}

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
  // With the calendar at 1,700,000,000.25 s and 0.5 s waited, the offset is 1,699,999,999.75 s:
  // start_ is 1,699,999,999 and the lead 750 ms.
  start_ = floor_div(offset, kMicrosPerSecond);
  lead_ms_ = (offset - start_ * kMicrosPerSecond) / 1000;
  free_from_ = 0;
  last_due_ = 0;
  std::fprintf(out_,
               "# A Kelvora session recorded by the desktop program. Replay it with\n"
               "#   %s\n"
               "# Every line is due when the one before has had its length, from the mouse "
               "reset on.\n",
               replay_command(start_, arguments_).c_str());
  std::fflush(out_);
}

std::int64_t SessionRecord::due_now() const {
  Micros since = std::max<Micros>(0, monotonic_() - reset_at_);
  // Rounds up, so an event 1 µs after the reset is due at the lead plus 1 ms. free_from_ pushes it
  // further back while the previous line still has its length to run.
  return std::max(lead_ms_ + (since + 999) / 1000, free_from_);
}

// Needs a due time at or after free_from_, as due_now gives. With free_from_ at 20 and due at 50
// it writes "wait 30" and the text, then sets free_from_ to 70.
void SessionRecord::line(std::int64_t due, const std::string& text) {
  if (due > free_from_) std::fprintf(out_, "wait %lld\n", static_cast<long long>(due - free_from_));
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
  free_from_ = due + kStep / 1000;
}

void SessionRecord::flush_motion() {
  if (!motion_) return;
  line(motion_->due, "move " + std::to_string(motion_->x) + " " + std::to_string(motion_->y));
  motion_.reset();
}

void SessionRecord::moved(int x, int y) {
  if (!started_ || finished_) return;
  if (motion_) {
    // Within the step the held motion takes the new position but keeps its due time, and last_due_
    // stays as it is.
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
}

void SessionRecord::pressed(int button) {
  if (!started_ || finished_ || (held_ & button) != 0) return;
  // Must come before due_now, because it moves free_from_: with a motion held for 100 ms, a press
  // at 105 ms is due at 120, once the move has had its length.
  flush_motion();
  held_ |= button;
  last_due_ = due_now();
  line(last_due_, "press " + std::to_string(button));
}

void SessionRecord::released(int button) {
  if (!started_ || finished_ || (held_ & button) == 0) return;
  flush_motion();
  held_ &= ~button;
  last_due_ = due_now();
  line(last_due_, "release " + std::to_string(button));
}

void SessionRecord::released_all() {
  // One bare release line covers all the held buttons; with none held, nothing is written.
  if (!started_ || finished_ || held_ == 0) return;
  flush_motion();
  held_ = 0;
  last_due_ = due_now();
  line(last_due_, "release");
}

std::int64_t SessionRecord::calendar_time() const {
  // Uses last_due_, not the clock, so the time stands still between events. With 0.5 s waited at
  // the reset, an event due at 750 ms makes 1,250,000 µs, which is start_ + 1.
  return start_ + floor_div(clock_at_reset_ + last_due_ * 1000, kMicrosPerSecond);
}

void SessionRecord::finish() {
  if (!started_ || finished_) return;
  // A motion still held must go out ahead of the closing line.
  flush_motion();
  finished_ = true;
  std::fputs("# the end of the session\n", out_);
  std::fflush(out_);
}

}  // namespace kelvora::platform
