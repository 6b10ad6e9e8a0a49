// show_dialog: draw the box, wait for a click on one of its buttons, restore the screen.
#include "devices/dialog.h"

#include <cstdint>

#include "devices/button_rect.h"
#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/saved_area.h"
#include "devices/sound.h"

namespace kelvora {

using namespace platform;

int show_dialog(Pc& pc, int x, int y, int button_count, std::string_view line1,
                std::string_view line2, std::string_view label1, std::string_view label2,
                int box_color, int color1, int color2) {
  Graphics& gr = pc.graphics();
  const ButtonRect box = ButtonRect::from_bounds(x, y, x + 200, y + 100);
  const ButtonRect first = button_count == 1
                               ? ButtonRect::from_bounds(x + 70, y + 60, x + 130, y + 85)
                               : ButtonRect::from_bounds(x + 20, y + 60, x + 80, y + 85);
  const ButtonRect second = ButtonRect::from_bounds(x + 120, y + 60, x + 180, y + 85);

  mouse_hide(pc);
  SavedArea saved(gr, x, y, x + 200, y + 100);
  gr.setcolor(3);
  gr.setfillstyle(SOLID_FILL, box_color);
  gr.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  gr.fillpoly(5, box.points.data());
  gr.rectangle(x + 2, y + 2, x + 198, y + 98);
  gr.outtextxy(x + 100, y + 20, line1);
  gr.outtextxy(x + 100, y + 40, line2);
  draw_button(pc, first, label1, color1);
  if (button_count == 2) draw_button(pc, second, label2, color2);
  // The pointer starts on the default button: the only one, or the second.
  mouse_set_position(pc, button_count == 1 ? x + 115 : x + 165, y + 73);
  mouse_show(pc);

  int chosen = -1;
  while (chosen < 0) {
    MouseClick click = wait_click(pc);
    int cx = static_cast<std::int16_t>(click.x), cy = static_cast<std::int16_t>(click.y);
    if (!(y + 60 < cy && cy < y + 85)) {
      error_beep(pc);
    } else if (first.left() < cx && cx < first.right()) {
      chosen = 1;
    } else if (button_count == 2 && x + 120 < cx && cx < x + 180) {
      chosen = 0;
    } else {
      error_beep(pc);
    }
  }

  if (chosen == 1)
    press_button(pc, first, label1, kButtonPressed);
  else
    press_button(pc, second, label2, kButtonPressed);
  mouse_hide(pc);
  saved.restore();
  mouse_show(pc);
  gr.setcolor(0);
  return chosen;
}

}  // namespace kelvora
