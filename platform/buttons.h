// The pointer's buttons as hosts receive them, turned into the mouse driver's: by number as
// window systems count them (1 left, 2 middle, 3 right), or as a set held now in the driver's
// own bits (a page's pointer events count them so: left 1, right 2, middle 4).
#pragma once

#include "platform/mouse_driver.h"

namespace kelvora::platform {

// The driver's bit for button `number`; 0 for a button the driver does not know.
constexpr int driver_button(int number) {
  switch (number) {
    case 1:
      return MouseDriver::kLeft;
    case 2:
      return MouseDriver::kMiddle;
    case 3:
      return MouseDriver::kRight;
    default:
      return 0;
  }
}

// Brings the driver's held buttons to `held`, one press or release a changed button.
inline void hold_buttons(MouseDriver& mouse, int held) {
  const int was = mouse.buttons_held();
  for (int button : {MouseDriver::kLeft, MouseDriver::kRight, MouseDriver::kMiddle})
    if ((held ^ was) & button) mouse.button_changed(button, (held & button) != 0);
}

}  // namespace kelvora::platform
