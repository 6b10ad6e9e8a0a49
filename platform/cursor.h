// The mouse cursor every host draws over the picture (never into the framebuffer): an arrow
// with a black outline and a white inside, its tip, the hot spot, at its top-left corner.
// It is drawn in screen pixels, so it scales with the picture.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kelvora::platform {

inline constexpr int kCursorWidth = 11;
inline constexpr int kCursorHeight = 18;

// 'X' black, '.' white, ' ' clear.
inline constexpr std::array<std::string_view, kCursorHeight> kArrowCursor = {
    "X          ",  //
    "XX         ",  //
    "X.X        ",  //
    "X..X       ",  //
    "X...X      ",  //
    "X....X     ",  //
    "X.....X    ",  //
    "X......X   ",  //
    "X.......X  ",  //
    "X........X ",  //
    "X.........X",  //
    "X......XXXX",  //
    "X...X..X   ",  //
    "X..XX..X   ",  //
    "X.X  X..X  ",  //
    "XX   X..X  ",  //
    "      X..X ",  //
    "       XX  ",  //
};

enum class CursorInk { kClear, kBlack, kWhite };

constexpr CursorInk cursor_ink(int x, int y) {
  char c = kArrowCursor[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  return c == 'X' ? CursorInk::kBlack : c == '.' ? CursorInk::kWhite : CursorInk::kClear;
}

}  // namespace kelvora::platform
