/*
 * Turns colour numbers, peg counts and positions into short English text; color_list builds on
 * color_name, and the functions keep no state.
 */
#include "aids/words.h"

#include <array>

#include "screen/board.h"

namespace kelvora::words {

std::string_view color_name(int color) {
  static constexpr std::array<std::string_view, 16> kNames = {
      "black",     "blue",          "green",     "cyan",       "red",         "magenta",
      "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
      "light red", "light magenta", "yellow",    "white"};
  // Tested before the table, so the board's colour never gets its ordinary name.
  if (color == kBoardColor) return "empty";
  // The mask keeps the index within 0 to 15: 17 gives "blue".
  return kNames[static_cast<std::size_t>(color) & 15];
}

std::string color_list(const std::vector<int>& colors) {
  std::string list;
  for (int color : colors) {
    if (!list.empty()) list += ", ";
    list += color_name(color);
  }
  return list;
}

std::string rating(int black, int white) {
  std::string text;
  if (black > 0) text = std::to_string(black) + " black";
  // The comma needs a black part before it: 0 and 2 give "2 white".
  if (white > 0) text += (text.empty() ? "" : ", ") + std::to_string(white) + " white";
  return text.empty() ? "none" : text;
}

std::string place(int number, int count) {
  return std::to_string(number) + " of " + std::to_string(count);
}

}  // namespace kelvora::words
