// End-of-game display in the message area.
#include "screen/end_display.h"

#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/sound.h"
#include "records/context.h"
#include "screen/panel.h"

namespace kelvora {

using namespace platform;

// Paints the whole area dark grey with a black outline, covering whatever was there, such as the
// options or an earlier result. The caller's drawing colour is put back, but the fill style stays
// dark grey.
void clear_message_area(Context& c) {
  const Layout& l = c.layout;
  const ButtonRect area =
      ButtonRect::from_bounds(l.message_left, l.message_top, l.message_right, l.message_bottom);
  int saved = c.gr.getcolor();
  c.gr.setcolor(BLACK);
  c.gr.setfillstyle(SOLID_FILL, DARKGRAY);
  mouse_hide(c.pc);
  c.gr.fillpoly(5, area.points.data());
  mouse_show(c.pc);
  c.gr.setcolor(saved);
}

void draw_end_buttons(Context& c) {
  draw_button(c.pc, c.layout.play_again_button, kPlayAgainLabel, kButtonFace);
  draw_button(c.pc, c.layout.exit_button, kExitLabel, kButtonFace);
  mouse_show(c.pc);
}

void show_solved(Context& c) {
  Graphics& gr = c.gr;
  int saved = gr.getcolor();
  gr.settextjustify(CENTER_TEXT, CENTER_TEXT);
  // outtext writes at the current position, and with centred justification that point is the
  // middle of the text.
  gr.moveto(c.layout.panel_center_x, static_cast<int>(c.layout.solved_text_y));
  gr.setcolor(CYAN);
  gr.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 6);
  mouse_hide(c.pc);
  gr.outtext(kSolvedText);
  draw_end_buttons(c);
  mouse_show(c.pc);
  gr.setcolor(saved);
}

// Unlike show_solved, this clears the message area itself before drawing, then stacks the text,
// the caption and the row of secret pegs, with the two buttons last.
void show_failed(Context& c) {
  Graphics& gr = c.gr;
  const Layout& l = c.layout;
  GameState& s = c.state;
  int saved = gr.getcolor();
  clear_message_area(c);
  gr.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  gr.moveto(l.panel_center_x, static_cast<int>(l.failed_text_y));
  gr.setcolor(CYAN);
  gr.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 5);
  mouse_hide(c.pc);
  gr.outtext(kFailedText);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  // The text is bottom-justified, so the caption's lower edge lies 25 pixels above the pegs'
  // centres, clear of their radius of 10.
  gr.moveto(l.panel_center_x, static_cast<int>(l.secret_row_y - 25.0f));
  gr.outtext(kSecretCaption);
  // column_index is the shared position that draw_guess_peg uses; it ends at column_count here, so
  // it must be set again before a guess peg is drawn.
  for (s.column_index = 0; s.column_index < s.column_count; ++s.column_index) {
    gr.setcolor(BLACK);
    gr.setfillstyle(SOLID_FILL, s.secret[static_cast<std::size_t>(s.column_index)]);
    gr.fillellipse(secret_peg_x(l, s.column_index), static_cast<int>(l.secret_row_y),
                   kSecretPegRadius, kSecretPegRadius);
  }
  // The loop leaves BLACK as the drawing colour, so CYAN is set again before the buttons are
  // drawn.
  gr.setcolor(CYAN);
  draw_end_buttons(c);
  mouse_show(c.pc);
  gr.setcolor(saved);
}

// Waits until one of the two buttons is hit; other clicks only beep. Both buttons share
// end_choice_y, so only the column tells them apart.
char ask_play_again(Context& c) {
  const Layout& l = c.layout;
  const WaitingWhile waiting(c, WaitingOn::end_display);
  for (;;) {
    MouseClick click = wait_click(c.pc);
    const int x = static_cast<std::int16_t>(click.x);
    const int y = static_cast<std::int16_t>(click.y);
    if (hits_button(l.play_again_button, l.end_choice_y, x, y)) {
      press_button(c.pc, l.play_again_button, kPlayAgainLabel, kButtonPressed);
      // "end game" may have set this flag; "play again" withdraws that request, while "exit"
      // leaves the flag as it is.
      c.state.end_requested = 0;
      return 'y';
    } else if (hits_button(l.exit_button, l.end_choice_y, x, y)) {
      press_button(c.pc, l.exit_button, kExitLabel, kButtonPressed);
      return 'n';
    } else {
      error_beep(c.pc);
    }
  }
}

}  // namespace kelvora
