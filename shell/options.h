// The command line: parse_options reads the options into the settings, walking the
// arguments backwards; clamp_settings fixes the settings to their allowed ranges.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.h"
#include "shell/game_state.h"

namespace kelvora {

// The pair handed to the start of graphics.
struct GraphicsRequest {
  std::int16_t graphics_driver = platform::DETECT;
  std::int16_t graphics_mode = 0;  // ignored with DETECT
};

// An option that takes a number: its letter, the range clamp_settings brings it into, and the
// setting it gives.
struct NumberOption {
  char letter;
  std::int16_t low, high;
  std::int16_t GameState::*setting;
};
inline constexpr std::array<NumberOption, 3> kNumberOptions{{
    {'h', 8, 30, &GameState::line_count},
    {'v', 3, 8, &GameState::column_count},
    {'c', 3, 10, &GameState::color_count},
}};
// The options that switch something on: repeated colours, talvorn's rating, 640 x 350.
inline constexpr std::array<char, 3> kSwitchLetters{'m', 'a', 'e'};

void parse_options(GameState& s, GraphicsRequest& request, int argc, const char* const* argv);
// Clamps the numeric settings and derives unique_impossible.
void clamp_settings(GameState& s);

// The number after an option letter: blanks, one sign, digits up to the first non-digit,
// accumulated modulo 2^32; the low 16 bits are the value.
std::int16_t read_option_number(const char* text);

// What the game makes of a command line (argv[0] is the program name), for a form that shows
// the options: each option, those that take a number first, with the index of the word the
// game reads for it among the words after the name (-1: none) and, for a number, its range,
// its default and the value played with, read and clamped.
struct OptionInUse {
  char letter;
  bool takes_number;
  std::int16_t low, high, default_value, value;
  int word;
  bool operator==(const OptionInUse&) const = default;
};
using OptionsInUse = std::array<OptionInUse, kNumberOptions.size() + kSwitchLetters.size()>;
OptionsInUse options_in_use(int argc, const char* const* argv);

}  // namespace kelvora
