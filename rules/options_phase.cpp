// Options phase: drawing the radio pairs, the two switches with their refusals, the click
// loop and the hint dialog. Talvorn's algorithm is refused while colours may repeat; unique
// colours are refused when there are fewer colours than pegs.
#include "rules/options_phase.h"

#include "devices/dialog.h"
#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/sound.h"
#include "records/context.h"
#include "screen/panel.h"

namespace kelvora {

using namespace platform;

namespace {

constexpr int kSelected = 63;  // as the program passes it; shows as WHITE
constexpr int kUnselected = DARKGRAY;

// The mark inside a circle, rim in the drawing colour.
void fill_mark(Context& c, int y, int fill) {
  // Radius 5 stays inside the circle of kRadioRadius 7, so repainting a mark leaves the circle
  // itself alone. The caller sets the drawing colour and hides the cursor.
  c.gr.setfillstyle(SOLID_FILL, fill);
  c.gr.fillellipse(radio_x(c), y, 5, 5);
}

// Repaints both marks of a pair with the cursor hidden.
void fill_marks(Context& c, int first_y, int first_fill, int second_y, int second_fill) {
  mouse_hide(c.pc);
  fill_mark(c, first_y, first_fill);
  fill_mark(c, second_y, second_fill);
  mouse_show(c.pc);
}

}  // namespace

int radio_x(const Context& c) {
  return c.gr.getmaxx() / 2 + 45;
}
int unique_y(const Context& c) {
  // The upper circle of each pair lies 17 pixels above the lower one. The click bands in
  // run_options_phase depend on this distance.
  return static_cast<int>(c.layout.multiple_radio_y - 17.0);
}
int repeat_y(const Context& c) {
  return static_cast<int>(c.layout.multiple_radio_y);
}
int standard_y(const Context& c) {
  return static_cast<int>(c.layout.algorithm_radio_y - 17.0);
}
int talvorn_y(const Context& c) {
  return static_cast<int>(c.layout.algorithm_radio_y);
}

// Draws circles, captions and hint but no marks; those appear when the toggles run, as
// command_new_game does right after this call. The drawing colour is restored at the end, while
// text style and justification keep their last values.
void draw_options_panel(Context& c) {
  Graphics& gr = c.gr;
  int saved = gr.getcolor();
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  gr.settextjustify(LEFT_TEXT, CENTER_TEXT);
  gr.setcolor(BLACK);
  mouse_hide(c.pc);
  const int x = radio_x(c);
  // The order must match captions, since the loop below pairs the two arrays by index.
  const int ys[] = {repeat_y(c), unique_y(c), talvorn_y(c), standard_y(c)};
  const std::string_view captions[] = {kRepeatCaption, kUniqueCaption, kTalvornCaption,
                                       kStandardCaption};
  for (int y : ys) gr.circle(x, y, kRadioRadius);
  gr.setcolor(CYAN);
  for (int i = 0; i < 4; ++i) gr.outtextxy(gr.getmaxx() / 2 + 60, ys[i], captions[i]);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  gr.settextjustify(CENTER_TEXT, CENTER_TEXT);
  gr.outtextxy(c.layout.panel_center_x, static_cast<int>(c.layout.hint_line1_y), kStartHint1);
  gr.outtextxy(c.layout.panel_center_x, static_cast<int>(c.layout.hint_line2_y), kStartHint2);
  mouse_show(c.pc);
  gr.setcolor(saved);
}

// Switching talvorn's rating off is tested first, so it works even while colours may repeat. Only
// switching it on can be refused, and then talvorn_rating stays 0.
void toggle_rating_algorithm(Context& c) {
  GameState& s = c.state;
  int saved = c.gr.getcolor();
  // With a dark grey rim, an unselected mark is dark grey throughout and vanishes into the message
  // area's background.
  c.gr.setcolor(DARKGRAY);
  if (s.talvorn_rating != 0) {
    fill_marks(c, standard_y(c), kSelected, talvorn_y(c), kUnselected);
    s.talvorn_rating = 0;
  } else if (s.multiple_colors != 0) {
    error_beep(c.pc);
    show_dialog(c.pc, c.open_dialog, 50, 50, 1, "talvorn's algorithm is not",
                "suitable for multilple colors", "ok", "", DARKGRAY, kButtonFace, 0);
    // The dialog leaves colour 0, so this mark gets a black rim, and 0 stays current.
    mouse_hide(c.pc);
    fill_mark(c, standard_y(c), kSelected);
    mouse_show(c.pc);
    return;
  } else {
    fill_marks(c, standard_y(c), kUnselected, talvorn_y(c), kSelected);
    s.talvorn_rating = 1;
  }
  c.gr.setcolor(saved);
}

// Allowing repeats always succeeds; going back to unique colours is refused when unique_impossible
// is set, and then neither the flag nor the marks change.
void toggle_multiple_colors(Context& c) {
  GameState& s = c.state;
  int saved = c.gr.getcolor();
  c.gr.setcolor(DARKGRAY);
  if (s.multiple_colors == 0) {
    fill_marks(c, unique_y(c), kUnselected, repeat_y(c), kSelected);
    s.multiple_colors = 1;
    // Talvorn's rating may not stay on with repeated colours. As talvorn_rating is nonzero here,
    // the call takes its first branch and selects the standard algorithm without a dialog.
    if (s.talvorn_rating != 0) toggle_rating_algorithm(c);
  } else if (s.unique_impossible != 0) {
    error_beep(c.pc);
    show_dialog(c.pc, c.open_dialog, 200, 200, 1, "impossible to have unique colors",
                "when more rows than colors", "ok", "", DARKGRAY, kButtonFace, 0);
  } else {
    fill_marks(c, unique_y(c), kSelected, repeat_y(c), kUnselected);
    s.multiple_colors = 0;
  }
  // Restoring the colour here also covers the refusal, where the dialog has changed it.
  c.gr.setcolor(saved);
}

void show_start_hint(Context& c) {
  show_dialog(c.pc, c.open_dialog, 100, 100, 1, kStartHint1, kStartHint2, "yes", "", DARKGRAY, kButtonFace,
              0);
}

// Toggles options until "start game" is pressed, the one way out of the loop. Clicks that reach
// neither a radio pair nor that button get a beep and the hint dialog, then the wait starts again.
void run_options_phase(Context& c) {
  const Layout& l = c.layout;
  const WaitingWhile waiting(c, WaitingOn::options_phase);
  for (;;) {
    MouseClick click = wait_click(c.pc);
    const int x = static_cast<std::int16_t>(click.x), y = static_cast<std::int16_t>(click.y);
    // A click in the radio column but outside both bands skips the button test and falls through
    // to the beep.
    if (radio_x(c) - kRadioRadius < x && x < radio_x(c) + kRadioRadius) {
      // One band spans both circles of the pair, so a click on either one flips the option, even
      // on the circle already selected. With multiple_radio_y at 300, the circles lie at 283 and
      // 300 and rows 274 to 306 count.
      if (strictly_between(l.multiple_radio_y - 27.0, y, l.multiple_radio_y + 7.0)) {
        toggle_multiple_colors(c);
        continue;
      }
      if (strictly_between(l.algorithm_radio_y - 27.0, y, l.algorithm_radio_y + 7.0)) {
        toggle_rating_algorithm(c);
        continue;
      }
    } else if (hits_button(l.start_game_button, l.start_game_y, x, y)) {
      press_button(c.pc, l.start_game_button, kStartGameLabel, kButtonPressed);
      return;
    }
    error_beep(c.pc);
    show_start_hint(c);
  }
}

}  // namespace kelvora
