// Control panel drawing and the palette mark.
#include "screen/panel.h"

#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/sound.h"
#include "records/context.h"

namespace kelvora {

using namespace platform;

namespace {

constexpr int kPanelColor = DARKGRAY;

}  // namespace

int palette_disc_x(const Context& c, int i) {
  // Discs are 28 pixels apart and the row is centred by half that step for each gap. With 8
  // colours the first lies 98 pixels left of the centre and the last 98 right. A marked disc of
  // radius 13 beside a plain one of 9 needs 22 pixels, so they do not touch.
  return c.layout.panel_center_x - (c.state.color_count - 1) * 14 + i * 28;
}

int palette_disc_y(const Context& c) {
  return static_cast<int>(c.layout.palette_y);
}

// Paints the field first, since it covers everything below it, then the title, discs and buttons.
// No disc is enlarged here; that is left to mark_palette_entry.
void draw_control_panel(Context& c) {
  Graphics& gr = c.gr;
  const Layout& l = c.layout;
  GameState& s = c.state;
  int saved = gr.getcolor();
  gr.setcolor(CYAN);
  gr.setfillstyle(SOLID_FILL, kPanelColor);
  const ButtonRect field =
      ButtonRect::from_bounds(l.panel_left, l.panel_top, l.panel_right, l.panel_bottom);
  gr.fillpoly(5, field.points.data());
  gr.rectangle(l.panel_left + 3, l.panel_top + 3, l.panel_right - 3, l.panel_bottom - 3);

  gr.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 5);
  gr.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  gr.setcolor(CYAN);
  gr.moveto(l.panel_center_x, static_cast<int>(l.title_y));
  gr.outtext(kTitle);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  gr.moveto(l.panel_center_x, static_cast<int>(l.palette_y + 28.0f));
  gr.outtext(kPaletteHint);

  // selected_index serves as the loop counter and ends at color_count, one past the last entry.
  // mark_palette_entry must therefore set it before unmark_palette_entry reads it, as enter_line
  // does.
  for (s.selected_index = 0; s.selected_index < s.color_count; ++s.selected_index) {
    gr.setcolor(BLACK);
    gr.setfillstyle(SOLID_FILL, s.palette[static_cast<std::size_t>(s.selected_index)]);
    gr.fillellipse(palette_disc_x(c, s.selected_index), palette_disc_y(c), kPaletteDiscRadius,
                   kPaletteDiscRadius);
  }

  draw_button(c.pc, l.line_complete_button, kLineCompleteLabel, kButtonFace);
  draw_button(c.pc, l.erase_line_button, kEraseLineLabel, kButtonFace);
  draw_button(c.pc, l.cheat_button, kCheatLabel, kButtonFace);
  draw_button(c.pc, l.end_game_button, kEndGameLabel, kButtonFace);
  draw_button(c.pc, l.new_game_button, kNewGameLabel, kButtonFace);
  draw_button(c.pc, l.start_game_button, kStartGameLabel, kButtonFace);
  gr.setcolor(saved);
}

void mark_palette_entry(Context& c, int color) {
  GameState& s = c.state;
  // The search stops at the first match, and -1 stands for a colour not on offer. pick_color
  // passes on whatever pixel it finds, so the panel's background or a disc's black rim can end up
  // here.
  int entry = -1;
  for (int i = 0; i < s.color_count && entry < 0; ++i)
    if (s.palette[static_cast<std::size_t>(i)] == color) entry = i;
  if (entry < 0) {
    error_beep(c.pc);
    return;
  }
  // Recorded so that unmark_palette_entry later knows which disc to shrink; a refused colour
  // leaves the previous index in place.
  s.selected_index = static_cast<std::int16_t>(entry);
  int saved = c.gr.getcolor();
  c.gr.setfillstyle(SOLID_FILL, color);
  c.gr.setcolor(BLACK);
  mouse_hide(c.pc);
  c.gr.fillellipse(palette_disc_x(c, entry), palette_disc_y(c), kMarkedDiscRadius,
                   kMarkedDiscRadius);
  mouse_show(c.pc);
  c.gr.setcolor(saved);
}

// Works from selected_index alone, so it must run before another entry is marked; pick_color keeps
// that order.
void unmark_palette_entry(Context& c) {
  const GameState& s = c.state;
  const int x = palette_disc_x(c, s.selected_index);
  int saved = c.gr.getcolor();
  // The large disc is first wiped with rim and fill in the panel colour. Drawing only the small
  // disc over it would leave a ring between radius 9 and 13.
  c.gr.setcolor(kPanelColor);
  mouse_hide(c.pc);
  c.gr.setfillstyle(SOLID_FILL, kPanelColor);
  c.gr.fillellipse(x, palette_disc_y(c), kMarkedDiscRadius, kMarkedDiscRadius);
  c.gr.setcolor(BLACK);
  c.gr.setfillstyle(SOLID_FILL, s.palette[static_cast<std::size_t>(s.selected_index)]);
  c.gr.fillellipse(x, palette_disc_y(c), kPaletteDiscRadius, kPaletteDiscRadius);
  mouse_show(c.pc);
  c.gr.setcolor(saved);
}

}  // namespace kelvora
