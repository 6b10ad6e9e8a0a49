// compute_layout: the screen geometry, integer bounds and spacings from the screen size and
// the settings, and real-valued panel positions scaled from a 480-line design.
#include "screen/layout.h"

#include "records/context.h"

namespace kelvora {

namespace {

using i16 = std::int16_t;

// Layout keeps 16-bit fields while the arithmetic runs in int. The cast makes no range check, so
// each result must fit 16 bits.
i16 s16(int v) {
  return static_cast<i16>(v);
}

// A panel position K of the 480-line design on a screen whose largest y is maxy.
float scaled(int maxy, int k) {
  // 479 is the largest y of 480 lines, so maxy 479 returns k unchanged; maxy 349 turns k = 180
  // into about 131.15.
  return static_cast<float>(static_cast<double>(maxy) * k / 479.0);
}

// Top and bottom are each truncated from the real value: bottom 131.15 gives rows 106 and 131.
ButtonRect button(int left, int right, float bottom) {
  return ButtonRect::from_bounds(left, static_cast<int>(bottom - static_cast<float>(kButtonHeight)),
                                 right, static_cast<int>(bottom));
}

}  // namespace

// Needs graphics started, for the screen size, and settings already clamped, because column_count
// is a divisor below.
void compute_layout(Context& c) {
  Layout& l = c.layout;
  const GameState& s = c.state;
  const int x = c.gr.getmaxx();
  const int y = c.gr.getmaxy();

  l.board_left = 5;
  l.board_top = 4;
  l.board_right = s16(x / 2 - 5);
  l.board_bottom = s16(y - 4);
  l.panel_left = s16(x / 2);
  l.panel_top = 4;
  l.panel_right = s16(x - 5);
  l.panel_bottom = s16(y - 4);
  l.panel_center_x = s16((x / 4) * 3 + 4);
  l.message_left = s16(x / 2 + 10);
  l.message_top = s16((2 * y) / 3 - 20);
  l.message_right = s16(x - 10);
  l.message_bottom = s16(y - 10);

  const int w = l.board_right - l.board_left;
  const int h = l.board_bottom - l.board_top;
  // Guess pegs take the right half of the board, ratings the left. With maxx 639, w is 309, so
  // five columns start at x 158 and stand 30 apart.
  l.first_peg_x = s16(w / 2 + 4);
  l.peg_spacing = s16((w / 2) / s.column_count);
  // Dividing by line_count + 1 leaves a gap above the first line and below the last: with h 471
  // and 12 lines the spacing is 36, from y 40 to y 436.
  l.first_line_y = s16(h / (s.line_count + 1) + l.board_top);
  l.line_spacing = s16(h / (s.line_count + 1));
  l.peg_radius = s16(40 / s.column_count);
  l.rating_x = 50;
  // Multiplying before dividing matters in integers: 6 / 10 alone would be 0, while a spacing of
  // 30 becomes 18.
  l.rating_spacing = s16((l.peg_spacing * 6) / 10);
  l.rating_radius = s16((l.peg_radius * 6) / 10);
  l.secret_spacing = s16((((l.panel_right - l.panel_left) * 60) / 100) / s.column_count);
  // Half the row's span is taken off the centre: centre 481, five pegs 37 apart, starts at 407 and
  // ends at 555.
  l.secret_x0 = s16(l.panel_center_x - ((s.column_count - 1) * l.secret_spacing) / 2);

  l.title_y = scaled(y, 60);
  l.palette_y = scaled(y, 90);
  l.line_complete_y = scaled(y, 180);
  l.erase_line_y = scaled(y, 180);
  l.new_game_y = scaled(y, 230);
  l.end_game_y = scaled(y, 230);
  l.cheat_y = scaled(y, 280);
  l.start_game_y = scaled(y, 280);
  l.multiple_radio_y = scaled(y, 330);
  l.failed_text_y = scaled(y, 340);
  l.solved_text_y = scaled(y, 360);
  l.algorithm_radio_y = scaled(y, 380);
  l.secret_row_y = scaled(y, 390);
  l.hint_line1_y = scaled(y, 420);
  l.hint_line2_y = scaled(y, 440);
  l.end_choice_y = scaled(y, 445);
  l.reveal_y = scaled(y, 460);

  // Two button columns lie 20 pixels either side of the panel centre; buttons of one row share the
  // same design y.
  const int left_l = x / 2 + 40, left_r = l.panel_center_x - 20;
  const int right_l = l.panel_center_x + 20, right_r = x - 40;
  l.line_complete_button = button(left_l, left_r, l.line_complete_y);
  l.erase_line_button = button(right_l, right_r, l.erase_line_y);
  l.new_game_button = button(left_l, left_r, l.new_game_y);
  l.end_game_button = button(right_l, right_r, l.end_game_y);
  l.cheat_button = button(left_l, left_r, l.cheat_y);
  l.start_game_button = button(right_l, right_r, l.start_game_y);
  l.play_again_button = button(left_l, left_r, l.end_choice_y);
  l.exit_button = button(right_l, right_r, l.end_choice_y);
}

}  // namespace kelvora
