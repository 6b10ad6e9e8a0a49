// The icon as a Windows icon file (.ico): one uncompressed 32-bit image per size, opaque, as
// every reader of the format takes it (the resource compiler, the installer, the shell).
#pragma once

#include <string>
#include <vector>

#include "platform/png/png_file.h"

namespace kelvora::icon {

// The bytes of an .ico holding `images` (square, 1 to 256 pixels a side), in that order.
std::string ico_bytes(const std::vector<platform::RgbImage>& images);

}  // namespace kelvora::icon
