// The program's icon for the desktop window (its title bar, window lists, the window
// switcher), painted at build time by the icon painter (tools/icon) and linked in:
// kWindowIconSide x kWindowIconSide pixels, row by row, red, green and blue bytes.
#pragma once

namespace kelvora::platform {

extern const int kWindowIconSide;
extern const unsigned char kWindowIconRgb[];

}  // namespace kelvora::platform
