// show_dialog: draw the box, wait for a click on one of its buttons, restore the screen.
#include "devices/dialog.h"

#include <cstdint>
#include <optional>

#include "devices/button_rect.h"
#include "devices/mouse.h"
#include "devices/push_button.h"
#include "devices/saved_area.h"
#include "devices/sound.h"

namespace kelvora {

using namespace platform;

namespace {

// Empties the record of the open box however the call ends.
class ShownWhileOpen {
 public:
  // Copies the layout, but the lines and labels stay views into the caller's text, so the record
  // must not outlive the call.
  ShownWhileOpen(std::optional<OpenDialog>& open, const OpenDialog& shown) : open_(open) {
    open_ = shown;
  }
  ~ShownWhileOpen() { open_.reset(); }
  // A copy's destructor would empty the record while the box is still waiting.
  ShownWhileOpen(const ShownWhileOpen&) = delete;
  ShownWhileOpen& operator=(const ShownWhileOpen&) = delete;

 private:
  std::optional<OpenDialog>& open_;
};

}  // namespace

// With two buttons at (100, 50) the box spans 100..300 by 50..150, the buttons 120..180 and
// 220..280 by 110..135, and the pointer starts at (265, 123).
DialogLayout dialog_layout(int x, int y, int button_count) {
  DialogLayout d;
  d.button_count = button_count;
  d.box = ButtonRect::from_bounds(x, y, x + 200, y + 100);
  d.first_button = button_count == 1 ? ButtonRect::from_bounds(x + 70, y + 60, x + 130, y + 85)
                                     : ButtonRect::from_bounds(x + 20, y + 60, x + 80, y + 85);
  // Filled in even for a single button, where it overlaps the centred one, so users must check
  // button_count first.
  d.second_button = ButtonRect::from_bounds(x + 120, y + 60, x + 180, y + 85);
  // 15 right of the default button's centre and 12 above its bottom: the only button, or
  // the second.
  const ButtonRect& default_button = button_count == 1 ? d.first_button : d.second_button;
  d.pointer_x = (default_button.left() + default_button.right()) / 2 + 15;
  d.pointer_y = default_button.bottom() - 12;
  return d;
}

int show_dialog(Pc& pc, std::optional<OpenDialog>& open, int x, int y, int button_count,
                std::string_view line1, std::string_view line2, std::string_view label1,
                std::string_view label2, int box_color, int color1, int color2) {
  Graphics& gr = pc.graphics();
  const DialogLayout d = dialog_layout(x, y, button_count);

  mouse_hide(pc);
  // Must come before the first drawing call, or the restore would bring back parts of the box.
  SavedArea saved(gr, d.box.left(), d.box.top(), d.box.right(), d.box.bottom());
  gr.setcolor(CYAN);
  gr.setfillstyle(SOLID_FILL, box_color);
  gr.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  gr.fillpoly(5, d.box.points.data());
  gr.rectangle(x + 2, y + 2, x + 198, y + 98);
  gr.outtextxy(x + 100, y + 20, line1);
  gr.outtextxy(x + 100, y + 40, line2);
  draw_button(pc, d.first_button, label1, color1);
  if (button_count == 2) draw_button(pc, d.second_button, label2, color2);
  mouse_set_position(pc, d.pointer_x, d.pointer_y);
  mouse_show(pc);

  // Set only once the box is fully drawn; being a local, it empties the record at return, after
  // the screen is restored.
  const ShownWhileOpen shown(open, OpenDialog{d, label1, label2, line1, line2});
  int chosen = -1;
  while (chosen < 0) {
    MouseClick click = wait_click(pc);
    // The driver's words are unsigned: 65535 becomes -1 here, so a position left of or above the
    // screen stays outside the buttons.
    int cx = static_cast<std::int16_t>(click.x), cy = static_cast<std::int16_t>(click.y);
    if (d.first_button.strictly_inside(cx, cy))
      chosen = 1;
    else if (button_count == 2 && d.second_button.strictly_inside(cx, cy))
      chosen = 0;
    else
      error_beep(pc);
  }

  // Blocks until the mouse button is released, so the box stays up that long. The answer 0 arises
  // only with two buttons, so the second one is on screen.
  if (chosen == 1)
    press_button(pc, d.first_button, label1, kButtonPressed);
  else
    press_button(pc, d.second_button, label2, kButtonPressed);
  mouse_hide(pc);
  saved.restore();
  mouse_show(pc);
  gr.setcolor(BLACK);
  return chosen;
}

}  // namespace kelvora
