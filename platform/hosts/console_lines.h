// ConsoleLines: standard input cut into the lines the console reads, from blocks of bytes as
// they come. A line keeps at most what the console's line holds; the rest of an over-long
// line is dropped as it comes, so a line of any length costs no more than its reading.
//
// Free of any toolkit, so that the cutting is tested on its own.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::platform {

class ConsoleLines {
 public:
  // Lines keep at most `longest` bytes before their end.
  explicit ConsoleLines(std::size_t longest) : longest_(longest) {}

  // Takes bytes that came.
  void add(std::string_view bytes);
  // The next whole line, with its '\n', if one has come.
  std::optional<std::string> next();
  // At the end of input: the bytes after the last line's end, if any.
  std::optional<std::string> rest();

 private:
  std::size_t longest_;
  std::string line_;  // the kept part of the line not yet ended
  std::deque<std::string> lines_;
};

}  // namespace kelvora::platform
