// The program's standard input as the run-time reads it on the emulated PC: a line at a time
// into a buffer that the reads of single characters then empty. A line is typed on the text
// screen (printable characters echo there, Backspace takes one back, Return ends the line) or
// comes from the host's standard input, whichever comes first; neither is echoed on standard
// output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/text_screen.h"

namespace kelvora::platform {

class Console final : public ConsoleInput {
 public:
  // The most characters a line holds, typed or from standard input; further ones are refused.
  static constexpr std::size_t kMaxTyped = 127;

  explicit Console(TextScreen& screen) : screen_(screen) {}

  // Whether a byte (or the end of input) is waiting, so a read needs no new line.
  bool has_pending() const { return ended_ || next_ < line_.size(); }
  // Starts reading a line; the host's input then goes to key and input until reading ends.
  void begin_line();
  bool reading() const { return reading_; }
  // The next byte of the line read, -1 at the end of input (once: the next read asks again).
  int take();

  void key(int key) override;
  void input(std::string_view line) override;

 private:
  void finish(std::string line);

  TextScreen& screen_;
  bool reading_ = false;
  std::string typed_;  // the line being typed
  std::string line_;   // the line read
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace kelvora::platform
