// parse_options, read_option_number and clamp_settings.
#include "shell/options.h"

#include <algorithm>
#include <cctype>

namespace kelvora {

// Text without digits gives 0 and trailing characters are ignored: "12x" is 12. Values wrap at 16
// bits, so "65541" is 5; clamp_settings sets the range later.
std::int16_t read_option_number(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  // Unsigned negation wraps by definition: 5 becomes 0xFFFFFFFB, whose low 16 bits read as -5.
  if (negative) value = 0u - value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

// Options not given keep their defaults, and unknown letters or arguments without a dash are
// skipped.
void parse_options(GameState& s, GraphicsRequest& request, int argc, const char* const* argv) {
  // Backwards, so the leftmost of two equal options is applied last and wins.
  for (int i = argc - 1; i >= 1; --i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    switch (arg[1]) {
      case 'h':
        s.line_count = read_option_number(arg + 2);
        break;
      case 'v':
        s.column_count = read_option_number(arg + 2);
        break;
      case 'c':
        s.color_count = read_option_number(arg + 2);
        break;
      case 'a':
        s.talvorn_rating = REQUESTED;
        break;
      case 'm':
        s.multiple_colors = REQUESTED;
        break;
      case 'e':
        request.graphics_driver = platform::EGA;
        request.graphics_mode = platform::EGAHI;
        break;
      default:
        break;
    }
  }
}

namespace {
std::int16_t clamp16(std::int16_t v, int low, int high) {
  return static_cast<std::int16_t>(std::max<int>(std::min<int>(v, high), low));
}
}  // namespace

// The upper limits match the arrays: 8 columns for secret and guess, 10 colours for the palette.
// The comparison uses clamped values, so 3 colours with 5 columns set unique_impossible.
void clamp_settings(GameState& s) {
  s.line_count = clamp16(s.line_count, 8, 30);
  s.column_count = clamp16(s.column_count, 3, 8);
  s.color_count = clamp16(s.color_count, 3, 10);
  if (s.color_count < s.column_count) s.unique_impossible = 1;
}

}  // namespace kelvora
