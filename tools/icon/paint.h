// The program's icon, painted with the program's own graphics library and board routines:
// four pegs of the board (yellow and red above green and blue) in the middle of a square of
// the board, framed on all four sides by the board's own edge. One picture, resampled to
// every size asked for (resample.h), so every file made from it shows the same icon.
#pragma once

#include "platform/png/png_file.h"

namespace kelvora::icon {

// The side of the painted picture; the sizes it is resampled to divide or multiply it best.
inline constexpr int kPictureSide = 128;

// The icon, kPictureSide x kPictureSide pixels in the standard palette.
platform::IndexedImage icon_picture();

}  // namespace kelvora::icon
