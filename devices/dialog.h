// The modal dialog box: a two-line message with one or two buttons over whatever is on the
// screen, which it puts back exactly when a button has been chosen.
#pragma once

#include <optional>
#include <string_view>

#include "devices/dialog_layout.h"
#include "platform/pc.h"

namespace kelvora {

// Returns 1 for the first button, 0 for the second. Leaves the drawing colour at 0. While it
// waits, `open` describes the box; it is empty again once the call is over.
int show_dialog(platform::Pc& pc, std::optional<OpenDialog>& open, int x, int y, int button_count,
                std::string_view line1, std::string_view line2, std::string_view label1,
                std::string_view label2, int box_color, int color1, int color2);

}  // namespace kelvora
