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

// What was typed of a line so far stays on the screen; the line of standard input wins.
void Console::input(std::string_view line) {
  if (!reading_) return;
  if (line.empty()) {
    ended_ = true;
    finish({});
  } else {
    finish(std::string(line));
  }
}

void Console::finish(std::string line) {
  reading_ = false;
  line_ = std::move(line);
  next_ = 0;
}

}  // namespace kelvora::platform
