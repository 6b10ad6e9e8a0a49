// The program's mouse routines, each over one of the driver's functions.
#include "devices/mouse.h"

namespace kelvora {

using namespace platform;

int mouse_reset(platform::Pc& pc) {
  // The cast reads the low 16 bits as signed, so an answer of 0xFFFF comes back as -1.
  return static_cast<std::int16_t>(pc.mouse(MouseRegs{kMouseReset, 0, 0, 0}).ax);
}

void mouse_show(platform::Pc& pc) {
  pc.mouse(MouseRegs{kMouseShowCursor, 0, 0, 0});
}

void mouse_hide(platform::Pc& pc) {
  pc.mouse(MouseRegs{kMouseHideCursor, 0, 0, 0});
}

void mouse_set_position(platform::Pc& pc, int x, int y) {
  pc.mouse(MouseRegs{kMouseSetPosition, 0, x, y});
}

MouseClick mouse_read_press(platform::Pc& pc) {
  // The zero in the second register asks about the left button. A query also clears the driver's
  // count, so each press is reported once, to whichever caller asks first.
  MouseRegs out = pc.mouse(MouseRegs{kMouseReadPress, 0, 0, 0});
  return MouseClick{static_cast<std::uint16_t>(out.ax), static_cast<std::uint16_t>(out.bx),
                    static_cast<std::uint16_t>(out.cx), static_cast<std::uint16_t>(out.dx)};
}

MouseClick wait_click(platform::Pc& pc) {
  MouseClick click;
  // At least one query is always made; the loop ends on the press count, not on the button being
  // held, so a quick click already released still counts.
  do {
    click = mouse_read_press(pc);
  } while (click.presses == 0);
  return click;
}

void wait_release(platform::Pc& pc) {
  MouseClick state;
  do {
    // A short fixed pause between queries, counted rather than timed.
    volatile int spin = 0;
    while (spin < 1000) spin = spin + 1;
    // Uses the press query for its held-button bits; any bit set, not just the left one, keeps the
    // loop going.
    state = mouse_read_press(pc);
  } while (state.buttons != 0);
}

}  // namespace kelvora
