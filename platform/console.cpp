// The console's line discipline and its read buffer.
#include "platform/console.h"

#include <utility>

namespace kelvora::platform {

void Console::begin_line() {
  reading_ = true;
  typed_.clear();
}

int Console::take() {
  if (ended_) {
    ended_ = false;
    return -1;
  }
  if (next_ >= line_.size()) return -1;
  return static_cast<unsigned char>(line_[next_++]);
}

void Console::key(int key) {
  if (!reading_) return;
  if (key == kReturn) {
    screen_.write("\n");
    finish(typed_ + '\n');
  } else if (key == kBackspace) {
    if (typed_.empty()) return;
    typed_.pop_back();
    screen_.erase_back();
  } else if (key >= ' ' && key <= '~' && typed_.size() < kMaxTyped) {
    typed_ += static_cast<char>(key);
    screen_.write(std::string_view(&typed_.back(), 1));
  }
}

// What was typed of a line so far stays on the screen; the line of standard input wins, as
// much of it as a typed line holds, and its end.
void Console::input(std::string_view line) {
  if (!reading_) return;
  if (line.empty()) {
    ended_ = true;
    finish({});
    return;
  }
  const bool ended = line.back() == '\n';
  if (ended) line.remove_suffix(1);
  std::string kept(line.substr(0, kMaxTyped));
  if (ended) kept += '\n';
  finish(std::move(kept));
}

void Console::finish(std::string line) {
  reading_ = false;
  line_ = std::move(line);
  next_ = 0;
}

}  // namespace kelvora::platform
