// Where a dialog box and its buttons lie, and the record of a box waiting for its answer.
// Like ButtonRect, a leaf that the shared records may hold.
#pragma once

#include <string_view>

#include "devices/button_rect.h"

namespace kelvora {

// Where a box with its top-left corner at (x, y) and its buttons lie.
struct DialogLayout {
  int button_count = 1;
  ButtonRect box, first_button, second_button;  // second_button only with two buttons
  int pointer_x = 0, pointer_y = 0;             // where the pointer starts: the default button
};
DialogLayout dialog_layout(int x, int y, int button_count);

// A box waiting for its answer, as the rig's dump shows it: its two lines and its buttons'
// labels, as drawn.
struct OpenDialog {
  DialogLayout layout;
  std::string_view label1, label2;
  std::string_view line1, line2;
};

}  // namespace kelvora
