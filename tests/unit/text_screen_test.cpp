// The text screen: how written bytes move the cursor, wrap and scroll, the pixels of its
// glyphs and of the blinking cursor, the linked font, and the console's line discipline.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kelvora::platform {
namespace {

std::string row_text(const TextScreen& screen, int row) {
  return screen.row_text(row);
}

// The picture is stored row after row, so a pixel's index is y times the screen width plus x.
// There is no bounds check here, so callers must keep x and y inside the screen.
int pixel(const TextScreen& screen, int x, int y) {
  return screen.frame()
      .pixels[static_cast<std::size_t>(y) * TextScreen::kWidth + static_cast<std::size_t>(x)];
}

// The defaulted comparison is what lets the tests compare the optional result of shown_cursor
// directly with an expected cell.
struct Cell {
  int row, column;
  bool operator==(const Cell&) const = default;
};

// Where the picture shows the cursor: the first cell whose underline rows are inked all
// across, as no glyph these tests write is; none while it is hidden.
std::optional<Cell> shown_cursor(const TextScreen& screen) {
  for (int row = 0; row < TextScreen::kRows; ++row)
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      bool underline = true;
      // Both loop conditions test the flag, so the first pixel that is not ink ends the search of
      // this cell. The flag stays true only when the full width is inked in each row from
      // kCursorTop to kCursorBottom.
      for (int y = TextScreen::kCursorTop; underline && y <= TextScreen::kCursorBottom; ++y)
        for (int x = 0; underline && x < kGlyphWidth; ++x)
          underline =
              pixel(screen, column * kGlyphWidth + x, row * kGlyphHeight + y) == TextScreen::kInk;
      if (underline) return Cell{row, column};
    }
  return std::nullopt;
}

bool has_ink(const TextGlyph& glyph) {
  for (std::uint8_t row : glyph)
    if (row != 0) return true;
  return false;
}

TEST(TextScreen, BytesMoveTheCursorAsAConsoleDoes) {
  struct Case {
    const char* name;
    std::string written;
    // Expected text has no trailing blanks: a row of 79 letters is compared as 79 characters, and
    // an untouched row as an empty string.
    std::string row0, row1;
    int row, column;
  };
  const std::string eighty(80, 'x');
  // Tab stops are eight columns apart, and a tab always moves. In "a\tb" the cursor goes from
  // column 1 to 8, b lands there and the cursor ends at 9. After eight letters it already stands
  // on the stop at 8, so the tab takes it to 16. From column 79 the next stop would be 80, past
  // the last column, so the cursor wraps to the start of row 1 and z lands there.
  const Case cases[] = {
      {"line end", "ab\ncd", "ab", "cd", 1, 2},
      {"carriage return", "abc\rX", "Xbc", "", 0, 1},
      {"backspace", "ab\bX", "aX", "", 0, 2},
      {"backspace at the start", "\bX", "X", "", 0, 1},
      {"tab", "a\tb", "a       b", "", 0, 9},
      {"tab at a stop", "abcdefgh\tX", "abcdefgh        X", "", 0, 17},
      {"bell shows nothing", "a\ab", "ab", "", 0, 2},
      {"wrap after column 80", eighty + "y", eighty, "y", 1, 1},
      {"the 80th character wraps the cursor", eighty, eighty, "", 1, 0},
      {"tab in the last column", std::string(79, 'x') + "\tz", std::string(79, 'x'), "z", 1, 1},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.write(c.written);
    EXPECT_EQ(row_text(screen, 0), c.row0) << c.name;
    EXPECT_EQ(row_text(screen, 1), c.row1) << c.name;
    // The parentheses around the cell keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(shown_cursor(screen), (Cell{c.row, c.column})) << c.name;
  }
}

TEST(TextScreen, ScrollsUpAtTheBottomWithoutLeavingTheCursorBehind) {
  TextScreen screen;
  for (int line = 0; line < TextScreen::kRows; ++line)
    screen.write("line " + std::to_string(line) + "\n");
  EXPECT_EQ(row_text(screen, 0), "line 1");
  EXPECT_EQ(row_text(screen, TextScreen::kRows - 2), "line 24");
  EXPECT_EQ(row_text(screen, TextScreen::kRows - 1), "");
  EXPECT_EQ(shown_cursor(screen), (Cell{TextScreen::kRows - 1, 0}));
  // The row that went up held the cursor's underline in its first cell; only the glyph is
  // left there, and the underline is in the new bottom row.
  const int above = (TextScreen::kRows - 2) * kGlyphHeight;
  const TextGlyph& l = linked_text_font.glyphs['l'];
  for (int y = TextScreen::kCursorTop; y <= TextScreen::kCursorBottom; ++y)
    for (int x = 0; x < kGlyphWidth; ++x) {
      // The highest bit is the leftmost pixel: x = 0 tests 0x80 and x = 2 tests 0x20.
      bool ink = l[static_cast<std::size_t>(y)] & (0x80 >> x);
      EXPECT_EQ(pixel(screen, x, above + y), ink ? TextScreen::kInk : TextScreen::kPaper);
      EXPECT_EQ(pixel(screen, x, above + kGlyphHeight + y), TextScreen::kInk);
    }
}

TEST(TextScreen, CellsShowTheirGlyphsLightGreyOnBlack) {
  TextScreen screen;
  // Two bytes fill cells 0 and 1 and leave the cursor in cell 2, so its underline does not disturb
  // the glyphs compared below.
  screen.write("A\xE9");
  for (int cell = 0; cell < 2; ++cell) {
    const TextGlyph& glyph = linked_text_font.glyphs[screen.at(0, cell)];
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < kGlyphWidth; ++x) {
        bool ink = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
        EXPECT_EQ(pixel(screen, cell * kGlyphWidth + x, y),
                  ink ? TextScreen::kInk : TextScreen::kPaper)
            << cell << " " << x << " " << y;
      }
  }
  Frame frame = screen.frame();
  EXPECT_EQ(frame.screen, ShownScreen::text);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
}

TEST(TextFont, EveryByteButTheBlanksShowsSomething) {
  // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == ' ' || byte == 0xFF) continue;  // a space and a no-break space
    EXPECT_TRUE(has_ink(linked_text_font.glyphs[static_cast<std::size_t>(byte)])) << byte;
  }
  EXPECT_FALSE(has_ink(linked_text_font.glyphs[' ']));
  // Letters are the font's own, not the replacement.
  for (int byte = '!'; byte <= '~'; ++byte)
    EXPECT_NE(linked_text_font.glyphs[static_cast<std::size_t>(byte)], linked_text_font.replacement)
        << byte;
}

TEST(TextScreen, CursorBlinksAndEveryChangeShowsItAgain) {
  TextScreen screen;
  screen.write("ok");
  const int x = 2 * kGlyphWidth, y = TextScreen::kCursorBottom;
  const Micros start = 1'000'000;
  // The first call starts the phase with the cursor shown. Each call returns the time of the next
  // change.
  EXPECT_EQ(screen.blink(start), start + TextScreen::kBlinkHalf);
  EXPECT_EQ(pixel(screen, x, y), TextScreen::kInk);
  std::uint64_t version = screen.version();
  EXPECT_EQ(screen.blink(start + TextScreen::kBlinkHalf), start + 2 * TextScreen::kBlinkHalf);
  EXPECT_FALSE(shown_cursor(screen));
  EXPECT_EQ(pixel(screen, x, y), TextScreen::kPaper);
  EXPECT_GT(screen.version(), version);
  // Two and a half halves in, the cursor is in its second shown half. The answer is the end of
  // that half, at three, not half a period after the call, so a late call does not shift the
  // rhythm.
  EXPECT_EQ(screen.blink(start + 5 * TextScreen::kBlinkHalf / 2),
            start + 3 * TextScreen::kBlinkHalf);
  EXPECT_TRUE(shown_cursor(screen));

  // Off, then written to: on at once, and the phase starts again at the next blink.
  screen.blink(start + 3 * TextScreen::kBlinkHalf);
  ASSERT_FALSE(shown_cursor(screen));
  screen.write("!");
  EXPECT_TRUE(shown_cursor(screen));
  EXPECT_EQ(pixel(screen, x + kGlyphWidth, y), TextScreen::kInk);
  // Ten microseconds into a hidden half, the old phase would give four halves after the start.
  // Getting a full half from this call shows that the write restarted the phase.
  const Micros later = start + 3 * TextScreen::kBlinkHalf + 10;
  EXPECT_EQ(screen.blink(later), later + TextScreen::kBlinkHalf);
  EXPECT_TRUE(shown_cursor(screen));
}

TEST(TextScreen, EraseBackCrossesAWrappedLineAndResetClears) {
  TextScreen screen;
  screen.write(std::string(80, 'x'));
  ASSERT_EQ(shown_cursor(screen), (Cell{1, 0}));
  // The cursor goes back from row 1 to column 79 of row 0 and blanks that cell, leaving 79
  // letters.
  screen.erase_back();
  EXPECT_EQ(shown_cursor(screen), (Cell{0, 79}));
  EXPECT_EQ(row_text(screen, 0), std::string(79, 'x'));

  screen.reset();
  EXPECT_EQ(row_text(screen, 0), "");
  EXPECT_EQ(shown_cursor(screen), (Cell{0, 0}));
  screen.erase_back();  // nothing before the top left
  EXPECT_EQ(shown_cursor(screen), (Cell{0, 0}));
}

// ---- The console's line discipline --------------------------------------------------------

class ConsoleTest : public ::testing::Test {
 protected:
  std::string rest_of_line() {
    std::string read;
    // The result of take is kept in an int so that -1, nothing left, stays distinct from any
    // character. The newline is consumed but not returned.
    for (int c; (c = console.take()) != -1 && c != '\n';) read += static_cast<char>(c);
    return read;
  }
  void type(std::string_view keys) {
    for (char key : keys) console.key(key);
  }

  TextScreen screen;
  // The console is built on the screen, so it must be declared after it: members are constructed
  // in order of declaration.
  Console console{screen};
};

TEST_F(ConsoleTest, TypedLineEchoesAndBackspaceTakesBackOnlyWhatWasTyped) {
  screen.write("continue...");
  console.begin_line();
  // The first backspace finds nothing typed and leaves the prompt alone. The second takes back b,
  // so a and c remain.
  type("\bab\bc");
  console.key(0x1B);  // keys that are not printable are ignored
  EXPECT_TRUE(console.reading());
  EXPECT_EQ(row_text(screen, 0), "continue...ac");
  type("\b\b\b");  // the prompt stays
  EXPECT_EQ(row_text(screen, 0), "continue...");
  type("xy\r");
  EXPECT_FALSE(console.reading());
  EXPECT_EQ(shown_cursor(screen), (Cell{1, 0}));
  EXPECT_TRUE(console.has_pending());
  EXPECT_EQ(console.take(), 'x');
  EXPECT_EQ(console.take(), 'y');
  EXPECT_EQ(console.take(), '\n');
  EXPECT_FALSE(console.has_pending());
}

TEST_F(ConsoleTest, ALineHoldsAtMost127CharactersTypedOrFromStandardInput) {
  console.begin_line();
  type(std::string(Console::kMaxTyped + 5, 'k'));
  console.key(ConsoleInput::kReturn);
  EXPECT_EQ(rest_of_line(), std::string(Console::kMaxTyped, 'k'));
  // The limit does not count the newline: 127 characters and the newline are both read back.
  // Without a newline the same 127 come back and then -1.
  for (const std::string end : {"\n", ""}) {
    console.begin_line();
    console.input(std::string(Console::kMaxTyped + 5, 's') + end);
    std::string read;
    for (int c; (c = console.take()) != -1;) read += static_cast<char>(c);
    EXPECT_EQ(read, std::string(Console::kMaxTyped, 's') + end);
  }
}

TEST_F(ConsoleTest, ALineOfStandardInputWinsAndItsEndReadsOnce) {
  console.begin_line();
  type("ab");
  console.input("first\n");
  EXPECT_FALSE(console.reading());
  // The typed "ab" is dropped from the line that is read, though its echo stays on the screen.
  EXPECT_EQ(rest_of_line(), "first");
  EXPECT_EQ(row_text(screen, 0), "ab");  // standard input is not echoed

  console.begin_line();
  // Empty input stands for the end of standard input. It ends the read with a single -1 and leaves
  // nothing pending.
  console.input("");
  EXPECT_EQ(console.take(), -1);
  EXPECT_FALSE(console.has_pending());
  console.key('z');  // after the read: nobody reads it
  EXPECT_EQ(row_text(screen, 0), "ab");
}

}  // namespace
}  // namespace kelvora::platform
