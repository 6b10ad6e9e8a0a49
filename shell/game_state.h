// GameState: every value the program's routines share, from the settings fixed at start-up
// to the per-game secret, guess and flags. One instance lives for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "platform/colors.h"

namespace kelvora {

inline constexpr std::int16_t NO_COLOR = -1;   // a guess position not yet set
inline constexpr std::int16_t REQUESTED = -1;  // an option flag set on the command line

// The colours offered, left to right; the first color_count of them are in play.
inline constexpr std::array<std::int16_t, 10> kPalette = {
    platform::YELLOW,       platform::BLUE,      platform::RED,  platform::BLACK,
    platform::MAGENTA,      platform::WHITE,     platform::CYAN, platform::GREEN,
    platform::LIGHTMAGENTA, platform::LIGHTGREEN};

struct GameState {
  // Settings, fixed at start-up.
  std::int16_t line_count = 12;
  std::int16_t column_count = 5;
  std::int16_t color_count = 8;
  std::int16_t unique_impossible = 0;

  // Option flags, changed from game to game.
  std::int16_t talvorn_rating = 0;
  std::int16_t multiple_colors = 0;

  std::array<std::int16_t, 10> palette = kPalette;

  // Per-game state.
  std::array<std::int16_t, 8> secret{};
  std::array<std::int16_t, 8> guess{};
  std::int16_t current_line = 0;
  std::int16_t solved = 0;
  std::int16_t end_requested = 0;
  std::int16_t selected_color = 0;
  std::int16_t selected_index = 0;

  // Shared position counters for the peg-drawing routines.
  std::int16_t column_index = 0;
  std::int16_t rating_slot = 0;

  bool operator==(const GameState&) const = default;

  void clear_guess() {
    for (int c = 0; c < column_count; ++c) guess[static_cast<std::size_t>(c)] = NO_COLOR;
  }
};

}  // namespace kelvora
