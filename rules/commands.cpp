// Game commands: "line complete", "erase last line", "new game", "cheat" and "end game".
#include "rules/commands.h"

#include "devices/dialog.h"
#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/saved_area.h"
#include "devices/sound.h"
#include "records/context.h"
#include "rules/options_phase.h"
#include "rules/secret.h"
#include "screen/board.h"
#include "screen/panel.h"

namespace kelvora {

using namespace platform;

namespace {

// Two-button confirmation in a dark grey box; 1 for the first button.
int confirm(Context& c, int x, int y, std::string_view line1, std::string_view line2,
            std::string_view yes, std::string_view no, int yes_color = kButtonFace) {
  // Only the first button takes yes_color; the second stays in kButtonFace. The callers compare
  // the result with 0 or 1, so the order of the two labels decides what each answer does.
  return show_dialog(c.pc, c.open_dialog, x, y, 2, line1, line2, yes, no, DARKGRAY, yes_color,
                     kButtonFace);
}

// Empties every guess hole and rating slot of current_line.
void empty_current_line(Context& c) {
  // The drawing calls take no position: they read current_line with column_index or rating_slot,
  // so these state fields serve as the loop counters and both end at column_count. The cursor is
  // not hidden here; the caller has to do that first.
  GameState& s = c.state;
  for (s.column_index = 0; s.column_index < s.column_count; ++s.column_index)
    draw_guess_peg(c, kBoardColor);
  for (s.rating_slot = 0; s.rating_slot < s.column_count; ++s.rating_slot)
    draw_rating_peg(c, kBoardColor);
}

}  // namespace

// The confirmation opens only when a hole is still NO_COLOR, because && skips it for a full line.
// With 4 columns and one hole unset, unset becomes true and the player must answer; "cancel"
// returns 0, and enter_line goes on waiting for clicks on the same line.
int command_line_complete(Context& c) {
  GameState& s = c.state;
  press_button(c.pc, c.layout.line_complete_button, kLineCompleteLabel, kButtonPressed);
  bool unset = false;
  for (int p = 0; p < s.column_count; ++p)
    unset = unset || s.guess[static_cast<std::size_t>(p)] == NO_COLOR;
  if (unset && confirm(c, 250, 200, "not all pegs have been defined...", "go ahead anyway?",
                       "go ahead", "cancel") == 0)
    return 0;
  // The marker goes only once the line is accepted; after a cancel the player is still on this
  // line and needs to see it.
  draw_line_marker(c, kBoardColor);
  return 1;
}

void command_erase_last_line(Context& c) {
  GameState& s = c.state;
  press_button(c.pc, c.layout.erase_line_button, kEraseLineLabel, kButtonPressed);
  if (confirm(c, 160, 80, "do you really want", "to erase the last line?", "yes", "no") == 0)
    return;
  if (s.current_line <= 1) {
    error_beep(c.pc);
    return;
  }
  // The marker is drawn beside current_line, so it must be erased before the decrement, or the old
  // arrows would stay on the screen.
  draw_line_marker(c, kBoardColor);
  s.clear_guess();
  mouse_hide(c.pc);
  empty_current_line(c);
  --s.current_line;
  empty_current_line(c);
  draw_line_marker(c, kMarkerShown);
  mouse_show(c.pc);
}

int command_new_game(Context& c) {
  GameState& s = c.state;
  press_button(c.pc, c.layout.new_game_button, kNewGameLabel, kButtonPressed);
  if (confirm(c, 150, 200, "do you really want", "to stop this game?", "yes", "no") == 0) return 0;
  s.clear_guess();
  // This must come before current_line is set to 0, since the marker's place depends on it.
  draw_line_marker(c, kBoardColor);
  clear_all_pegs(c);
  s.current_line = 0;
  draw_options_panel(c);
  // Both flags are forced to 1 so that the toggles take their switching-off branches, which paint
  // the marks and set the flags to 0: standard rating and unique colours. When unique_impossible
  // is set, the second toggle refuses with its dialog and multiple_colors stays 1.
  s.talvorn_rating = 1;
  s.multiple_colors = 1;
  toggle_rating_algorithm(c);
  toggle_multiple_colors(c);
  run_options_phase(c);
  // The secret is drawn after the options phase because make_secret reads multiple_colors to
  // decide whether a repeated colour must be redrawn.
  make_secret(c);
  return 1;
}

void command_cheat(Context& c) {
  press_button(c.pc, c.layout.cheat_button, kCheatLabel, kButtonPressed);
  if (confirm(c, 300, 100, "come on, don't cheat...", "you're gonna find it!", "I cheat!", "ok...",
              RED) == 1)
    reveal_secret(c);
}

int reveal_peg_x(const Context& c, int p) {
  // Centres a row with 15 pixels between pegs. For 4 columns the offset is 45 / 2 = 22 in
  // integers, so the pegs lie at -22, -7, +8 and +23 from the panel's centre.
  return c.layout.panel_center_x - ((c.state.column_count - 1) * 15) / 2 + p * 15;
}

int reveal_peg_y(const Context& c) {
  return static_cast<int>(c.layout.reveal_y);
}

void reveal_secret(Context& c) {
  const GameState& s = c.state;
  Graphics& gr = c.gr;
  int saved = gr.getcolor();
  const int y = reveal_peg_y(c);
  // The cursor is hidden before the area is saved, so that its image is not saved and later put
  // back as part of the background. The saved margin of 5 pixels equals kRevealPegRadius and must
  // grow with it.
  mouse_hide(c.pc);
  // Put back afterwards rather than painted over in grey: at 640 x 350 the row reaches down
  // into the message area's outline.
  SavedArea under(gr, reveal_peg_x(c, 0) - 5, y - 5, reveal_peg_x(c, s.column_count - 1) + 5,
                  y + 5);
  for (int p = 0; p < s.column_count; ++p) {
    gr.setcolor(BLACK);
    gr.setfillstyle(SOLID_FILL, s.secret[static_cast<std::size_t>(p)]);
    gr.fillellipse(reveal_peg_x(c, p), y, kRevealPegRadius, kRevealPegRadius);
  }
  mouse_show(c.pc);
  c.pc.sleep(1);
  mouse_hide(c.pc);
  under.restore();
  mouse_show(c.pc);
  gr.setcolor(saved);
}

int command_end_game(Context& c) {
  press_button(c.pc, c.layout.end_game_button, kEndGameLabel, kButtonPressed);
  if (confirm(c, 50, 50, "do you really", "want to exit?", "yes", "cancel") == 0) return 0;
  draw_line_marker(c, kBoardColor);
  // The request stays set until ask_play_again resets it for "play again".
  c.state.end_requested = 1;
  return 1;
}

}  // namespace kelvora
