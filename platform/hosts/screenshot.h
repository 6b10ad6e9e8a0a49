// Screenshots of the desktop window: the picture as the player sees it, at 4:3 and scaled
// sharp as the window scales it, saved as a PNG in the user's pictures folder under a name
// with the date and time that never replaces a file already there.
//
// Free of any toolkit; the pictures folder and putting the finished file in place in one step
// are the operating system's (platform/os/os.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/png/png_file.h"

namespace kelvora::platform {

// The picture enlarged to width x height (4:3) the way the window draws it: by the largest
// whole multiples without smoothing, then linearly to the final size, with the pegs' `marks`
// over it at that size. Three bytes, red, green and blue, a pixel, row by row.
std::vector<std::uint8_t> sharp_scaled_rgb(const IndexedImage& image, int width, int height,
                                           std::span<const PegMark> marks = {});

// "kelvora-YYYY-MM-DD-HHMMSS.png", with "-N" before the ".png" for the N-th try (from 2).
std::string screenshot_name(const std::tm& local, int attempt);

// Writes the picture to a temporary file in `folder` and links it under the first name of
// screenshot_name that is free. The path saved; throws std::runtime_error saying why not.
std::string save_screenshot(const std::string& folder, const std::tm& local, int width, int height,
                            const std::vector<std::uint8_t>& rgb);

}  // namespace kelvora::platform
