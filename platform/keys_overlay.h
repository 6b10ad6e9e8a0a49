// The keys table (keys_table.h) shown over the picture when the player presses F1: the picture
// darkened and the table's rows written over it in the text screen's font, the keys in a column
// of their own and each effect wrapped beside them. Drawn at the output's own resolution, never
// into the framebuffer, a rectangle at a time so that a host redraws only what changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_rect.h"
#include "platform/sharp_scaler.h"

namespace kelvora::platform {

// The overlay's lines for a picture of `columns` characters a line: the heading, then each row
// with its keys in the first `kKeysColumn` characters and its effect wrapped after them.
inline constexpr int kKeysColumn = 16;
std::vector<std::string> keys_overlay_lines(int columns);

// Draws the overlay over `picture` in `pixels` (32 bits a pixel, `pitch` pixels a row), only
// inside `clip`. `ink` is the text's pixel; the picture under the text box is darkened.
void paint_keys_overlay(std::uint32_t* pixels, int pitch, const PictureRect& picture,
                        const PixelRect& clip, std::uint32_t ink);

}  // namespace kelvora::platform
