// The lines of a small settings file, one "key value" a line: blank lines and lines that start
// with "#" are passed over, and the blanks around the key and the value are trimmed.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

namespace kelvora::platform {

class SettingLines {
 public:
  struct Line {
    int number = 0;         // from 1, counting every line of the text
    std::string_view text;  // the whole line, trimmed
    std::string_view key;
    std::string_view value;  // empty when the line is a key alone
  };

  explicit SettingLines(std::string_view text) : text_(text) {}

  std::optional<Line> next() {
    while (!text_.empty()) {
      const std::size_t end = std::min(text_.find('\n'), text_.size());
      Line line;
      line.text = trimmed(text_.substr(0, end));
      text_.remove_prefix(std::min(end + 1, text_.size()));
      line.number = ++number_;
      if (line.text.empty() || line.text.front() == '#') continue;
      const std::size_t gap = line.text.find_first_of(kBlanks);
      line.key = line.text.substr(0, gap);
      line.value = gap == std::string_view::npos ? "" : trimmed(line.text.substr(gap));
      return line;
    }
    return std::nullopt;
  }

 private:
  static constexpr std::string_view kBlanks = " \t\r";

  static std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
  }

  std::string_view text_;
  int number_ = 0;
};

}  // namespace kelvora::platform
