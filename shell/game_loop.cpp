// The loop over games: game start with its options phase, the lines, the won or lost
// display with its tune, and the choice to play again.
#include "shell/game_loop.h"

#include "devices/sound.h"
#include "records/context.h"
#include "rules/line_entry.h"
#include "rules/options_phase.h"
#include "rules/rating.h"
#include "rules/secret.h"
#include "screen/board.h"
#include "screen/end_display.h"

namespace kelvora {

namespace {

// Clears the board and sets up the game's starting options: each flag is pre-set to the
// opposite of the wanted choice, and the switches turn it (and its mark) into that choice.
void start_game(Context& c) {
  GameState& s = c.state;
  clear_all_pegs(c);
  c.gr.setcolor(platform::BLACK);
  clear_message_area(c);
  s.talvorn_rating = s.talvorn_rating == REQUESTED ? 0 : 1;
  toggle_rating_algorithm(c);
  s.multiple_colors = (s.unique_impossible == 1 || s.multiple_colors == REQUESTED) ? 0 : 1;
  draw_options_panel(c);
  toggle_multiple_colors(c);
  run_options_phase(c);
  make_secret(c);
  s.current_line = 1;
}

}  // namespace

Outcome run_games(Context& c) {
  GameState& s = c.state;
  for (;;) {
    start_game(c);
    bool won = false;
    while (s.current_line <= s.line_count) {
      s.clear_guess();
      s.column_index = 0;
      enter_line(c);
      rate_guess(c);
      if (s.solved == 1) {
        won = true;
        break;
      }
      if (s.end_requested == 1) s.current_line = s.line_count;
      ++s.current_line;
    }
    if (won) {
      clear_message_area(c);
      show_solved(c);
      win_tune(c.pc);
    } else {
      show_failed(c);
      loss_tune(c.pc);
    }
    if (ask_play_again(c) == 'n') return won ? Outcome::won : Outcome::lost;
    clear_message_area(c);
  }
}

}  // namespace kelvora
