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

// Every button is this many pixels high: its top is its bottom field less this.
inline constexpr int kButtonHeight = 25;
// Half the height of the palette's click band around palette_y.
inline constexpr int kPaletteBand = 9;

// The hit tests: an integer mouse coordinate strictly between real bounds.
inline bool strictly_between(double low, int value, double high) {
  return low < value && value < high;
}

// y of the centre of line n (1-based).
inline int line_y(const Layout& l, int line) {
  return (line - 1) * l.line_spacing + l.first_line_y;
}
// x of the centre of the guess peg in a column (0-based).
inline int guess_peg_x(const Layout& l, int column) {
  return column * l.peg_spacing + l.first_peg_x;
}
// x of the centre of a rating slot (0-based).
inline int rating_peg_x(const Layout& l, int slot) {
  return l.rating_x + slot * l.rating_spacing;
}
// x of the centre of the secret's peg p in the lost display.
inline int secret_peg_x(const Layout& l, int p) {
  return l.secret_x0 + p * l.secret_spacing;
}

// A panel button's hit zone, all bounds exclusive: its outline's columns, and from its real
// bottom field less the button height to the field itself.
struct HitZone {
  int left, right;
  double top, bottom;
  bool contains(int x, int y) const {
    return left < x && x < right && strictly_between(top, y, bottom);
  }
};
inline HitZone hit_zone(const ButtonRect& button, float bottom_field) {
  return {button.left(), button.right(), bottom_field - static_cast<double>(kButtonHeight),
          bottom_field};
}
inline bool hits_button(const ButtonRect& button, float bottom_field, int x, int y) {
  return hit_zone(button, bottom_field).contains(x, y);
}

// The palette's click band, strictly around palette_y.
inline bool in_palette_row(const Layout& l, int y) {
  return strictly_between(l.palette_y - static_cast<double>(kPaletteBand), y,
                          l.palette_y + static_cast<double>(kPaletteBand));
}

// Fills every field from the screen size and the settings; called once after graphics start.
void compute_layout(Context& c);

}  // namespace kelvora
