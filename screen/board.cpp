// Board display: border, field, frame, numbers, caption, pegs and the line marker.
#include "screen/board.h"

#include <string>

#include "devices/mouse.h"
#include "records/context.h"

namespace kelvora {

using namespace platform;

void draw_screen_border(Context& c) {
  Graphics& gr = c.gr;
  int saved = gr.getcolor();
  gr.setcolor(LIGHTGRAY);
  const int maxx = gr.getmaxx(), maxy = gr.getmaxy();
  // The outline lies one pixel in from the screen's edge. drawpoly joins just the points it is
  // given, so a closed rectangle takes five, the last repeating the first.
  const ButtonRect border = ButtonRect::from_bounds(1, 1, maxx - 1, maxy - 1);
  gr.drawpoly(5, border.points.data());
  gr.setcolor(saved);
}

// No drawing colour is set here, so the outline, the double frame and the text take whatever
// colour is current at the call.
void draw_board(Context& c) {
  Graphics& gr = c.gr;
  const Layout& l = c.layout;
  gr.setfillstyle(SOLID_FILL, kBoardColor);
  const ButtonRect field =
      ButtonRect::from_bounds(l.board_left, l.board_top, l.board_right, l.board_bottom);
  gr.fillpoly(5, field.points.data());
  gr.rectangle(l.board_left + 3, l.board_top + 3, l.board_right - 3, l.board_bottom - 3);
  gr.rectangle(l.board_left + 2, l.board_top + 2, l.board_right - 2, l.board_bottom - 2);

  gr.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  gr.settextjustify(CENTER_TEXT, CENTER_TEXT);
  // line_y needs just the number, but the state's current_line does the counting and is left at
  // line_count + 1. A caller must set it before drawing on a line.
  for (c.state.current_line = 1; c.state.current_line <= c.state.line_count;
       ++c.state.current_line) {
    gr.moveto(20, line_y(l, c.state.current_line) - 3);
    gr.outtext(std::to_string(c.state.current_line));
  }
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  gr.outtextxy((l.board_right - l.board_left) / 2, l.board_bottom - 7, kCreditCaption);
}

// Both triangles point inwards at the row of holes. With r = 8 and the first hole at x = 100, the
// left tip is at 84 and its base at 76. The place comes from current_line and column_count, so
// erase the marker before changing either.
void draw_line_marker(Context& c, int color) {
  Graphics& gr = c.gr;
  const Layout& l = c.layout;
  int saved = gr.getcolor();
  gr.setcolor(color);
  const int y = line_y(l, c.state.current_line);
  const int r = l.peg_radius;
  const int x0 = guess_peg_x(l, 0);
  const int xl = guess_peg_x(l, c.state.column_count - 1);
  gr.moveto(x0 - 2 * r, y);
  // moveto draws nothing, so hiding the cursor is needed only from the first lineto on.
  mouse_hide(c.pc);
  gr.lineto(x0 - 3 * r, y - r);
  gr.lineto(x0 - 3 * r, y + r);
  gr.lineto(x0 - 2 * r, y);
  gr.moveto(xl + 2 * r, y);
  gr.lineto(xl + 3 * r, y - r);
  gr.lineto(xl + 3 * r, y + r);
  gr.lineto(xl + 2 * r, y);
  mouse_show(c.pc);
  gr.setcolor(saved);
}

// The fill style is changed and not restored, and hiding the mouse cursor is left to the caller.
// An empty hole is the same ellipse filled with kBoardColor, so drawing one erases a peg.
void draw_guess_peg(Context& c, int color) {
  const Layout& l = c.layout;
  c.gr.setfillstyle(SOLID_FILL, color);
  c.gr.fillellipse(guess_peg_x(l, c.state.column_index), line_y(l, c.state.current_line),
                   l.peg_radius, l.peg_radius);
}

void draw_rating_peg(Context& c, int color) {
  const Layout& l = c.layout;
  c.gr.setfillstyle(SOLID_FILL, color);
  c.gr.fillellipse(rating_peg_x(l, c.state.rating_slot), line_y(l, c.state.current_line),
                   l.rating_radius, l.rating_radius);
}

// Black becomes the rim of every hole. The state's own fields are the counters, so current_line
// ends at line_count + 1 and column_index and rating_slot at column_count; command_new_game sets
// current_line again afterwards.
void clear_all_pegs(Context& c) {
  GameState& s = c.state;
  int saved = c.gr.getcolor();
  c.gr.setcolor(BLACK);
  mouse_hide(c.pc);
  for (s.column_index = 0; s.column_index < s.column_count; ++s.column_index)
    for (s.current_line = 1; s.current_line <= s.line_count; ++s.current_line)
      draw_guess_peg(c, kBoardColor);
  for (s.rating_slot = 0; s.rating_slot < s.column_count; ++s.rating_slot)
    for (s.current_line = 1; s.current_line <= s.line_count; ++s.current_line)
      draw_rating_peg(c, kBoardColor);
  mouse_show(c.pc);
  c.gr.setcolor(saved);
}

}  // namespace kelvora
