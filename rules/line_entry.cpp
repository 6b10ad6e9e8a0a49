// Line entry: palette picks, pegs on the current line, and the command buttons. Every hit
// test is strict and taken in a fixed order; a click that hits nothing beeps.
#include "rules/line_entry.h"

#include "devices/mouse.h"
#include "devices/sound.h"
#include "records/context.h"
#include "rules/commands.h"
#include "screen/board.h"
#include "screen/panel.h"

namespace kelvora {

namespace {

// A click on the board half; beeps unless it hits a hole of the current line.
void place_peg(Context& c, int x, int y) {
  GameState& s = c.state;
  const Layout& l = c.layout;
  const int ly = line_y(l, s.current_line);
  if (!(ly - l.peg_radius < y && y < ly + l.peg_radius)) return error_beep(c.pc);
  bool hit = false;
  mouse_hide(c.pc);
  for (int col = 0; col < s.column_count; ++col) {
    const int cx = guess_peg_x(l, col);
    if (cx - l.peg_radius < x && x < cx + l.peg_radius) {
      s.column_index = static_cast<std::int16_t>(col);
      draw_guess_peg(c, s.selected_color);
      s.guess[static_cast<std::size_t>(col)] = s.selected_color;
      hit = true;
    }
  }
  mouse_show(c.pc);
  if (!hit) error_beep(c.pc);
}

// A palette pick takes whatever colour lies just above the click.
void pick_color(Context& c, int x, int y) {
  c.state.selected_color = static_cast<std::int16_t>(c.gr.getpixel(x, y - 1));
  unmark_palette_entry(c);
  mark_palette_entry(c, c.state.selected_color);
}

}  // namespace

void enter_line(Context& c) {
  const Layout& l = c.layout;
  const WaitingWhile waiting(c, WaitingOn::line);
  draw_line_marker(c, kMarkerShown);
  mark_palette_entry(c, c.state.selected_color);
  for (;;) {
    MouseClick click = wait_click(c.pc);
    const int x = static_cast<std::int16_t>(click.x), y = static_cast<std::int16_t>(click.y);
    const int middle = c.gr.getmaxx() / 2;
    if (x <= middle) {
      place_peg(c, x, y);
    } else if (in_palette_row(l, y)) {
      pick_color(c, x, y);
    } else if (hits_button(l.line_complete_button, l.line_complete_y, x, y)) {
      if (command_line_complete(c) == 1) return;
    } else if (hits_button(l.new_game_button, l.new_game_y, x, y)) {
      if (command_new_game(c) == 1) return;
    } else if (hits_button(l.cheat_button, l.cheat_y, x, y)) {
      command_cheat(c);
    } else if (hits_button(l.erase_line_button, l.erase_line_y, x, y)) {
      command_erase_last_line(c);
    } else if (hits_button(l.end_game_button, l.end_game_y, x, y)) {
      if (command_end_game(c) == 1) return;
    } else {
      error_beep(c.pc);  // nothing hit; "start game" does nothing during a game
    }
  }
}

}  // namespace kelvora
