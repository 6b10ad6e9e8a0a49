// parse_options, read_option_number, clamp_settings and options_in_use.
#include "shell/options.h"

#include <algorithm>
#include <cctype>

namespace kelvora {

// Turns command-line words into game settings in two steps: parse_options stores what the words
// say, with numbers read by read_option_number and not yet checked, and clamp_settings then forces
// those numbers into range. kNumberOptions drives parsing, clamping and reporting alike, which
// keeps the three in step. options_in_use runs the same two steps on a state of its own, so it
// reports the values a game would start from without touching one.
std::int16_t read_option_number(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  // Values wrap instead of saturating: 65546 becomes 10, and 40000 becomes -25536, which clamping
  // then raises to the option's low end.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

void parse_options(GameState& s, GraphicsRequest& request, int argc, const char* const* argv) {
  // Backwards, so the leftmost of two equal options is applied last and wins.
  for (int i = argc - 1; i >= 1; --i) {
    const char* arg = argv[i];
    // A lone "-" gets past this test, but its second character is the terminating null, which
    // matches no option.
    if (arg[0] != '-') continue;
    for (const NumberOption& option : kNumberOptions)
      if (arg[1] == option.letter) s.*option.setting = read_option_number(arg + 2);
    switch (arg[1]) {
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

void clamp_settings(GameState& s) {
  for (const NumberOption& option : kNumberOptions)
    s.*option.setting = clamp16(s.*option.setting, option.low, option.high);
  // Compared after clamping: -v5 -c1 gives 5 columns and 3 colours, too few to fill a line without
  // repeats.
  if (s.color_count < s.column_count) s.unique_impossible = 1;
}

OptionsInUse options_in_use(int argc, const char* const* argv) {
  GameState state;
  GraphicsRequest request;
  const GameState defaults = state;
  parse_options(state, request, argc, argv);
  clamp_settings(state);
  // The leftmost word of a letter is the one the game reads.
  const auto word_of = [&](char letter) {
    for (int i = 1; i < argc; ++i)
      if (argv[i][0] == '-' && argv[i][1] == letter) return i - 1;
    return -1;
  };
  OptionsInUse options{};
  std::size_t next = 0;
  for (const NumberOption& option : kNumberOptions)
    options[next++] = {option.letter,
                       true,
                       option.low,
                       option.high,
                       defaults.*option.setting,
                       state.*option.setting,
                       word_of(option.letter)};
  // Switches carry zeros for range and value, so only the word index, -1 when absent, tells
  // whether one was given.
  for (char letter : kSwitchLetters) options[next++] = {letter, false, 0, 0, 0, 0, word_of(letter)};
  return options;
}

}  // namespace kelvora
