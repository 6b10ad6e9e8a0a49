// draw_button and press_button.
#include "devices/push_button.h"

#include "devices/mouse.h"

namespace kelvora {

using namespace platform;

namespace {

// Set anew for each press, since other drawing may have changed the text settings after
// draw_button ran.
void use_label_style(Graphics& gr) {
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  gr.settextjustify(CENTER_TEXT, CENTER_TEXT);
}

// The face in the fill colour with its outline in the drawing colour, and the label.
void paint_face(Graphics& gr, const ButtonRect& rect, std::string_view label) {
  gr.fillpoly(5, rect.points.data());
  // Relies on the callers having set centred text. For a button from (70, 110) to (130, 135) the
  // label centres on (100, 121).
  gr.moveto((rect.left() + rect.right()) / 2, rect.bottom() - 14);
  gr.outtext(label);
}

}  // namespace

void draw_button(Pc& pc, const ButtonRect& rect, std::string_view label, int face_color) {
  Graphics& gr = pc.graphics();
  int saved = gr.getcolor();
  gr.settextjustify(CENTER_TEXT, CENTER_TEXT);
  gr.setcolor(CYAN);
  gr.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  // Three outlines, each shifted right and down. The face painted afterwards covers all but the
  // strips beyond its right and bottom edges, which form the shadow.
  for (int d = 3; d >= 1; --d)
    gr.rectangle(rect.left() + d, rect.top() + d, rect.right() + d, rect.bottom() + d);
  gr.setfillstyle(SOLID_FILL, face_color);
  paint_face(gr, rect, label);
  gr.setcolor(saved);
}

void press_button(Pc& pc, const ButtonRect& rect, std::string_view label, int pressed_color) {
  Graphics& gr = pc.graphics();
  int saved = gr.getcolor();
  gr.setcolor(CYAN);
  gr.setfillstyle(SOLID_FILL, pressed_color);
  use_label_style(gr);
  // Hidden only while painting, so the pointer stays visible during the wait for the release.
  mouse_hide(pc);
  paint_face(gr, rect, label);
  mouse_show(pc);
  wait_release(pc);
  gr.setfillstyle(SOLID_FILL, kButtonFace);
  mouse_hide(pc);
  // Repaints the face and label only; the shadow from draw_button lies outside them and is still
  // there.
  paint_face(gr, rect, label);
  mouse_show(pc);
  gr.setcolor(saved);
}

}  // namespace kelvora
