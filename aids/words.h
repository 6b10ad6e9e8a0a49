// The words for what the picture says without them: a colour's name, a line of pegs, a rating,
// a place in a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora::words {

// The name of one of the 16 colours ("light green"); "empty" for the board's own colour, which
// an empty hole shows.
std::string_view color_name(int color);
// The colours' names, parted by commas: "yellow, blue, empty".
std::string color_list(const std::vector<int>& colors);
// The rating pegs shown: "2 black, 1 white"; "none" when there are none.
std::string rating(int black, int white);
// "3 of 8".
std::string place(int number, int count);

}  // namespace kelvora::words
