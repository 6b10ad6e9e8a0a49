// Layout: every screen position and size that more than one routine uses, computed once
// from the screen size and the settings. Panel y positions are real numbers scaled from a
// 480-line design.
#pragma once

#include <cstdint>

#include "devices/button_rect.h"

namespace kelvora {

struct Layout {
  std::int16_t board_left = 0, board_top = 0, board_right = 0, board_bottom = 0;
  std::int16_t panel_left = 0, panel_top = 0, panel_right = 0, panel_bottom = 0;
  std::int16_t panel_center_x = 0;
  std::int16_t message_left = 0, message_top = 0, message_right = 0, message_bottom = 0;
  std::int16_t first_peg_x = 0, peg_spacing = 0;
  std::int16_t first_line_y = 0, line_spacing = 0;
  std::int16_t peg_radius = 0;
  std::int16_t rating_x = 0, rating_spacing = 0, rating_radius = 0;
  std::int16_t secret_spacing = 0, secret_x0 = 0;

  float title_y = 0, palette_y = 0;
  float line_complete_y = 0, erase_line_y = 0, new_game_y = 0, end_game_y = 0;
  float cheat_y = 0, start_game_y = 0;
  float multiple_radio_y = 0, failed_text_y = 0, solved_text_y = 0, algorithm_radio_y = 0;
  float secret_row_y = 0, hint_line1_y = 0, hint_line2_y = 0, end_choice_y = 0, reveal_y = 0;

  ButtonRect line_complete_button, erase_line_button, new_game_button, end_game_button;
  ButtonRect cheat_button, start_game_button, play_again_button, exit_button;

  bool operator==(const Layout&) const = default;
};

struct Context;

// The hit tests: an integer mouse coordinate strictly between real bounds.
inline bool strictly_between(double low, int value, double high) {
  return low < value && value < high;
}

// Fills every field from the screen size and the settings; called once after graphics start.
void compute_layout(Context& c);

}  // namespace kelvora
