// Cutting standard input into the console's lines.
#include "platform/hosts/console_lines.h"

#include <algorithm>
#include <utility>

namespace kelvora::platform {

void ConsoleLines::add(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view part = bytes.substr(0, end);
    // The min keeps the subtraction from wrapping below zero. With longest_ 5 and "abc" held,
    // "defg" adds only "de".
    line_.append(part.substr(0, longest_ - std::min(longest_, line_.size())));
    // An unended line stays in line_, and the next block carries on with it.
    if (end == std::string_view::npos) return;
    line_ += '\n';
    lines_.push_back(std::exchange(line_, {}));
    bytes.remove_prefix(end + 1);
  }
}

std::optional<std::string> ConsoleLines::next() {
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

// Drain next() first: whole lines still queued came before these bytes.
std::optional<std::string> ConsoleLines::rest() {
  if (line_.empty()) return std::nullopt;
  return std::exchange(line_, {});
}

}  // namespace kelvora::platform
