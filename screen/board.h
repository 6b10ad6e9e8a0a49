// The board: the screen border, the brown field with its double frame, line numbers and
// credit caption, the holes and pegs of every line, and the line marker.
#pragma once

#include <string_view>

#include "platform/colors.h"

namespace kelvora {

struct Context;

inline constexpr std::string_view kCreditCaption = "Kelvora V1.1  -  may 1991";

void draw_screen_border(Context& c);
void draw_board(Context& c);
// The board's field, and so the colour of an empty hole.
inline constexpr int kBoardColor = platform::BROWN;
// The line marker's colour as the program passes it; it shows as WHITE.
inline constexpr int kMarkerShown = 63;

// Both arrows beside current_line: kMarkerShown shows the marker, kBoardColor erases it.
void draw_line_marker(Context& c, int color);
// The guess peg of column column_index on current_line; the rim takes the drawing colour.
void draw_guess_peg(Context& c, int color);
// The rating peg of slot rating_slot on current_line.
void draw_rating_peg(Context& c, int color);
// An empty hole at every guess and rating position of every line.
void clear_all_pegs(Context& c);

}  // namespace kelvora
