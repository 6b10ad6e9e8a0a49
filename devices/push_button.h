// Push buttons: a flat face with a cyan outline, a cyan label and a three-pixel cyan shadow,
// and the press animation that lasts until the mouse button is let go.
#pragma once

#include <string_view>

#include "devices/button_rect.h"
#include "platform/pc.h"

namespace kelvora {

// The faces as the program passes them; through their low four bits they show as DARKGRAY
// and LIGHTCYAN.
inline constexpr int kButtonFace = 56;
inline constexpr int kButtonPressed = 59;

// Draws the button; the caller holds the cursor hidden or has not shown it yet.
void draw_button(platform::Pc& pc, const ButtonRect& rect, std::string_view label, int face_color);
// Shows the press, waits for the release of every button, shows the released face (56).
void press_button(platform::Pc& pc, const ButtonRect& rect, std::string_view label,
                  int pressed_color);

}  // namespace kelvora
