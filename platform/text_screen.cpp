// The text screen's cells, their pixels and the blinking cursor.
#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>

namespace kelvora::platform {

namespace {
// Tab stops fall at columns 0, 8, 16 and so on. The 80 columns divide evenly by 8, so column 0 of
// the next row is also a stop.
constexpr int kTabWidth = 8;
// One row of cells in pixels_, at a byte a pixel: 640 * 16 = 10240. It is both the step between
// cell rows and the distance of a scroll.
constexpr std::size_t kRowPixels = static_cast<std::size_t>(TextScreen::kWidth) * kGlyphHeight;
}  // namespace

TextScreen::TextScreen(const TextFont& font) : font_(font) {
  reset();
}

// The position is set directly because the old cursor cell has just been wiped with the rest. If
// the cursor was in its off phase, changed() turns it on and draws it at the new place.
void TextScreen::reset() {
  cells_.fill(' ');
  pixels_.fill(kPaper);
  row_ = column_ = 0;
  draw_cell(0, 0);
  changed();
}

void TextScreen::write(std::string_view bytes) {
  // An empty write leaves the version and the blink phase as they were.
  if (bytes.empty()) return;
  for (char c : bytes) {
    // The cast keeps bytes 128 to 255 positive where char is signed; they index cells' glyphs
    // later.
    auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case '\n':
        // The run-time writes a line end to the console as a carriage return and a line feed.
        move_cursor(row_, 0);
        line_feed();
        break;
      case '\r':
        move_cursor(row_, 0);
        break;
      case '\b':
        if (column_ > 0) move_cursor(row_, column_ - 1);
        break;
      case '\t':
        // At least one blank is put, so a tab on a stop moves on to the next: column 5 takes three
        // blanks, column 8 takes eight. The blanks overwrite what stood there.
        do put(' ');
        while (column_ % kTabWidth != 0);
        break;
      case '\a':
        break;
      default:
        put(byte);
    }
  }
  // Once for the whole string, so the version rises by one however many bytes were written.
  changed();
}

void TextScreen::erase_back() {
  if (column_ > 0)
    move_cursor(row_, column_ - 1);
  else if (row_ > 0)
    move_cursor(row_ - 1, kColumns - 1);
  else
    return;
  // move_cursor has already drawn this cell with its old character, so it is drawn again once
  // blanked.
  cells_[index(row_, column_)] = ' ';
  draw_cell(row_, column_);
  changed();
}

std::string TextScreen::row_text(int row) const {
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
  std::string text(first, first + kColumns);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// With blink_start_ at 1,000,000 and now at 1,600,000, two half periods have passed: an even
// count, so the cursor is on, and the next change is at 1,750,000. A now before the start counts
// as phase 0.
Micros TextScreen::blink(Micros now) {
  // changed() has no clock, so the phase starts at the first call here after a change.
  if (restart_blink_) {
    restart_blink_ = false;
    blink_start_ = now;
  }
  const Micros phases = std::max<Micros>(0, now - blink_start_) / kBlinkHalf;
  const bool shown = phases % 2 == 0;
  if (shown != cursor_shown_) {
    cursor_shown_ = shown;
    draw_cell(row_, column_);
    // Counted directly, since changed() would turn the cursor back on and restart the phase.
    ++version_;
  }
  return blink_start_ + (phases + 1) * kBlinkHalf;
}

Frame TextScreen::frame() const {
  Frame f;
  f.screen = ShownScreen::text;
  // The frame points into this object's pixels, so it must not outlive the screen, and later
  // writes show through it.
  f.pixels = pixels_.data();
  f.width = kWidth;
  f.height = kHeight;
  f.version = version_;
  return f;
}

void TextScreen::put(std::uint8_t byte) {
  cells_[index(row_, column_)] = byte;
  if (column_ + 1 < kColumns) {
    move_cursor(row_, column_ + 1);
    return;
  }
  // After the last column the cursor goes on to the start of the next line.
  move_cursor(row_, 0);
  line_feed();
}

// Keeps the column; callers that want the start of the line set column 0 first.
void TextScreen::line_feed() {
  if (row_ + 1 < kRows) {
    move_cursor(row_ + 1, column_);
    return;
  }
  // Scroll: every row moves up one, the bottom row comes in blank.
  std::memmove(cells_.data(), cells_.data() + kColumns, cells_.size() - kColumns);
  std::fill(cells_.end() - kColumns, cells_.end(), ' ');
  std::memmove(pixels_.data(), pixels_.data() + kRowPixels, pixels_.size() - kRowPixels);
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(kRowPixels), pixels_.end(), kPaper);
  draw_cell(row_ - 1, column_);  // the cursor's underline went up with its row
  draw_cell(row_, column_);
}

void TextScreen::move_cursor(int row, int column) {
  const int old_row = row_, old_column = column_;
  // The new position is stored before either cell is drawn, because draw_cell compares with it:
  // the old cell then loses its underline and the new one gains it.
  row_ = row;
  column_ = column;
  draw_cell(old_row, old_column);
  draw_cell(row_, column_);
}

void TextScreen::draw_cell(int row, int column) {
  const TextGlyph& glyph = font_.glyphs[cells_[index(row, column)]];
  const bool cursor = cursor_shown_ && row == row_ && column == column_;
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(row) * kRowPixels +
                      static_cast<std::size_t>(column) * kGlyphWidth;
  for (int y = 0; y < kGlyphHeight; ++y, out += kWidth) {
    // The underline replaces the glyph's own rows 13 and 14 across the full cell width. In the
    // other rows bit 7 is tested first, so a row of 0x18 inks x = 3 and 4.
    const unsigned bits = cursor && y >= kCursorTop && y <= kCursorBottom
                              ? 0xFFu
                              : glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits & (0x80u >> x)) ? kInk : kPaper;
  }
}

void TextScreen::changed() {
  restart_blink_ = true;
  if (!cursor_shown_) {
    cursor_shown_ = true;
    draw_cell(row_, column_);
  }
  ++version_;
}

}  // namespace kelvora::platform
