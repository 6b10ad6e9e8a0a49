// The text mode of the emulated PC: 80 x 25 cells of 8 x 16 pixels, light grey on black, with
// an underline cursor. Bytes are written as the console prints them: a line end goes to the
// start of the next line, a carriage return to the start of this one, a backspace one cell
// left within the line, a tab to the next multiple of 8, the bell shows nothing; every other
// byte shows its glyph. Lines wrap after column 80 and the screen scrolls up at the bottom.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colors.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/text_font.h"

namespace kelvora::platform {

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kWidth = kColumns * kGlyphWidth;  // 640
  static constexpr int kHeight = kRows * kGlyphHeight;   // 400
  static constexpr int kInk = LIGHTGRAY;
  static constexpr int kPaper = BLACK;
  static constexpr int kCursorTop = 13, kCursorBottom = 14;  // the underline's rows in a cell
  // The cursor is on for this long, then off for as long; a change of the screen starts it on.
  static constexpr Micros kBlinkHalf = 250'000;

  explicit TextScreen(const TextFont& font = linked_text_font);

  void write(std::string_view bytes);
  // Takes back the character before the cursor, also across a wrapped line's start: the cell
  // is blanked and the cursor stays on it.
  void erase_back();
  // A mode set: every cell blank, the cursor at the top left.
  void reset();

  // Shows or hides the cursor for the moment `now` and returns when that next changes.
  Micros blink(Micros now);

  std::uint8_t at(int row, int column) const { return cells_[index(row, column)]; }
  // The bytes of a row, without the blanks at its end.
  std::string row_text(int row) const;
  // The row the cursor is on: the one being written or typed on.
  int cursor_row() const { return row_; }

  // The picture, cursor included, as the hosts show it.
  Frame frame() const;
  std::uint64_t version() const { return version_; }

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  }
  void put(std::uint8_t byte);  // a glyph at the cursor, which then moves on
  void line_feed();
  void move_cursor(int row, int column);
  void draw_cell(int row, int column);
  void changed();

  const TextFont& font_;
  std::array<std::uint8_t, kColumns * kRows> cells_;
  std::array<std::uint8_t, kWidth * kHeight> pixels_;
  int row_ = 0, column_ = 0;
  bool cursor_shown_ = true;
  bool restart_blink_ = true;  // the screen changed since the cursor's phase was last set
  Micros blink_start_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace kelvora::platform
