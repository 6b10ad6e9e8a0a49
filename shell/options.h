// The command line: parse_options reads the options into the settings, walking the
// arguments backwards; clamp_settings fixes the settings to their allowed ranges.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "shell/game_state.h"

namespace kelvora {

// The pair handed to the start of graphics.
struct GraphicsRequest {
  std::int16_t graphics_driver = platform::DETECT;
  std::int16_t graphics_mode = 0;  // ignored with DETECT
};

void parse_options(GameState& s, GraphicsRequest& request, int argc, const char* const* argv);
// Clamps the numeric settings and derives unique_impossible.
void clamp_settings(GameState& s);

// The number after an option letter: blanks, one sign, digits up to the first non-digit,
// accumulated modulo 2^32; the low 16 bits are the value.
std::int16_t read_option_number(const char* text);

}  // namespace kelvora
