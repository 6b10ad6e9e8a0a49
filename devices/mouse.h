// The program's mouse routines: thin wrappers over the mouse driver's interrupt entry, and
// the two waiting idioms every input loop uses.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace kelvora {

// The answer of one left-button press query.
struct MouseClick {
  std::uint16_t buttons = 0;  // held now: bit 0 left, bit 1 right, bit 2 middle
  std::uint16_t presses = 0;  // left presses since the previous query
  std::uint16_t x = 0;        // position of the last left press
  std::uint16_t y = 0;
};

int mouse_reset(platform::Pc& pc);
void mouse_show(platform::Pc& pc);
void mouse_hide(platform::Pc& pc);
void mouse_set_position(platform::Pc& pc, int x, int y);
MouseClick mouse_read_press(platform::Pc& pc);

// Waits for the next counted left press; a press made before the call is reported at once.
MouseClick wait_click(platform::Pc& pc);
// Waits until no button is held, querying at least once; presses meanwhile are dropped.
void wait_release(platform::Pc& pc);

}  // namespace kelvora
