// Tests of the stroked fonts and text: the check of the linked font data, the fit of every
// text the program shows where it stands, placement by the justification, the current
// position, determinism and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

// The bounding box of the drawn pixels.
struct Ink {
  // The box starts inside out, so the first pixel found sets all four sides. Both corners are
  // inclusive: a single pixel at (5, 7) gives left = right = 5, and heights need bottom - top + 1.
  // If no pixel is found, left stays INT_MAX and right INT_MIN, which is what empty() tests.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
};

// Fixture that draws into the pixel store and measures the result. style() records the text style
// in members and start() applies it again, so a test can restart on a blank screen, in either
// mode, without losing its font, size or justification.
class StrokedFontTest : public ::testing::Test {
 protected:
  void SetUp() override { start(VGAHI); }

  // Starts graphics on a cleared screen of the mode, keeping the text style.
  void start(int mode) {
    g.registerbgidriver(linked_egavga_driver);
    int driver = VGA;
    g.initgraph(driver, mode, "");
    // A failing ASSERT leaves only start(), not the test that called it, so the test body would
    // still run on after a failed start.
    ASSERT_EQ(g.graphresult(), grOk);
    ASSERT_EQ(g.registerbgifont(linked_triplex_font), TRIPLEX_FONT);
    ASSERT_EQ(g.registerbgifont(linked_small_font), SMALL_FONT);
    // The style comes from the members, not from the last settextstyle call. A style set directly
    // on the graphics object is therefore lost at the next start(), and so at the next ink_of();
    // use style() when it has to survive.
    g.settextstyle(font_, HORIZ_DIR, size_);
    g.settextjustify(horizontal_, vertical_);
  }

  void style(int font, int size, int horizontal, int vertical) {
    font_ = font, size_ = size, horizontal_ = horizontal, vertical_ = vertical;
    g.settextstyle(font, HORIZ_DIR, size);
    g.settextjustify(horizontal, vertical);
  }

  // The box of every pixel of `color` (any colour but 0 when -1) in the whole store.
  Ink ink(int color = -1) const {
    Ink box;
    // The scan covers kMaxScreenHeight rows rather than the height of the current mode, so in the
    // 350-line mode pixels written below the visible screen are found too.
    for (int y = 0; y < kMaxScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        int c = g.pixels()[y * kScreenWidth + x];
        // Colour 0 is the background and is skipped even when asked for by number, so ink(0) gives
        // an empty box.
        if (c == 0 || (color >= 0 && c != color)) continue;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  // The text drawn alone at (x, y) in the current style.
  Ink ink_of(int x, int y, std::string_view text) {
    // Restarting blanks the screen, so that earlier drawing cannot widen the box. The mode is
    // chosen again from the current height: a test that began with start(EGAHI) stays at 350
    // lines, and any other height gives VGAHI.
    start(g.height() == 350 ? EGAHI : VGAHI);
    g.outtextxy(x, y, text);
    return ink();
  }

  // The current position as the program uses it: where the next lineto starts. A line from
  // it to the bottom right corner, in a colour no text here has, boxes from the position; the
  // screen and the position are then put back.
  std::pair<int, int> position() {
    // The line runs right and down from the position, so the left and top of its box are the
    // position itself: from (50, 50) the box begins at (50, 50). This needs a position on the
    // screen, and a screen with no LIGHTMAGENTA on it yet.
    const int right = kScreenWidth - 1, bottom = g.height() - 1;
    std::vector<std::uint8_t> saved(g.imagesize(0, 0, right, bottom));
    g.getimage(0, 0, right, bottom, saved.data());
    const int color = g.getcolor();
    g.setcolor(LIGHTMAGENTA);
    g.lineto(right, bottom);
    const Ink line = ink(LIGHTMAGENTA);
    g.setcolor(color);
    // COPY_PUT overwrites every pixel of the saved area, so the line vanishes and any text it
    // crossed comes back.
    g.putimage(0, 0, saved.data(), COPY_PUT);
    // lineto left the position in the bottom right corner. Moving it back lets a test call
    // position() repeatedly, or go on with outtext, as if nothing had been measured.
    g.moveto(line.left, line.top);
    return {line.left, line.top};
  }

  std::vector<std::uint8_t> screen() const {
    return {g.pixels(), g.pixels() + kScreenWidth * kMaxScreenHeight};
  }

  // The graphics object is built from host and text_screen, so both have to be declared before it;
  // members are constructed in the order of declaration.
  test::FakeHost host;
  TextScreen text_screen;
  Graphics g{host, text_screen};
  int font_ = DEFAULT_FONT, size_ = 1, horizontal_ = LEFT_TEXT, vertical_ = TOP_TEXT;
};

// --- The check of the linked font data -----------------------------------------------------

TEST_F(StrokedFontTest, LinkedFontsAreSoundAndHoldTheirMetrics) {
  for (const StrokeFont* font : {&linked_triplex_font, &linked_small_font}) {
    EXPECT_TRUE(stroke_font_sound(*font));
    EXPECT_EQ(font->glyph_count, kStrokeGlyphCount);
    // The cap top is a smaller number than the baseline, so y grows downwards in the font tables
    // as on the screen. A capital spans 9 - (-12) = 21 font units.
    EXPECT_EQ(font->cap_top, -12);
    EXPECT_EQ(font->baseline, 9);
  }
  EXPECT_EQ(linked_triplex_font.font_number, TRIPLEX_FONT);
  EXPECT_EQ(linked_small_font.font_number, SMALL_FONT);
}

// A damaged copy of the linked small font, with tables of its own to damage.
struct DamagedFont {
  // The tables are copied into vectors because the linked ones are shared by the other tests and
  // must stay intact.
  std::vector<StrokeGlyph> glyphs{linked_small_font.glyphs,
                                  linked_small_font.glyphs + linked_small_font.glyph_count};
  std::vector<StrokePoint> points{linked_small_font.points,
                                  linked_small_font.points + linked_small_font.point_count};
  StrokeFont font = linked_small_font;
  DamagedFont() {
    // The copied header still points at the linked tables until these two assignments. Without
    // them, damage to the vectors would never reach the font being registered. The pointers refer
    // to this object's own vectors, so pass it by reference: a copy would still point into the
    // source.
    font.glyphs = glyphs.data();
    font.points = points.data();
  }
};

// Each case spoils one thing in an otherwise intact copy and expects registration to fail, which
// shows that each part of the data is checked in its own right.
TEST_F(StrokedFontTest, RegisteringRejectsDamagedFontData) {
  struct Case {
    const char* what;
    void (*damage)(DamagedFont&);
  };
  // Glyphs are indexed from the space, so 'W' - ' ' is 87 - 32 = 55, and index 40 is 'H'. A case
  // only means something if it really changes the data: swapping the bearings, for example, needs
  // a glyph whose left and right differ.
  const Case cases[] = {
      {"one byte of the points",
       [](DamagedFont& d) {
         // The search starts 300 points into the table and passes over pen-up markers, so the
         // change lands on a drawn coordinate. Flipping the lowest bit moves it by one unit, 4 to
         // 5 or 5 to 4, which is still a plausible value, so a range check alone would hardly
         // notice it.
         auto drawn = std::find_if(d.points.begin() + 300, d.points.end(),
                                   [](StrokePoint p) { return p.x != kPenUp; });
         drawn->y ^= 1;
       }},
      {"a pen-up marker",
       [](DamagedFont& d) {
         auto up = std::find_if(d.points.begin(), d.points.end(),
                                [](StrokePoint p) { return p.x == kPenUp; });
         up->y = 0;
       }},
      {"the magic", [](DamagedFont& d) { d.font.magic ^= 0x100; }},
      {"a glyph's range", [](DamagedFont& d) { d.glyphs['W' - ' '].count = 0xFFFF; }},
      {"a glyph's start past the table",
       [](DamagedFont& d) { d.glyphs.back().first = static_cast<std::uint16_t>(d.points.size()); }},
      {"the bearings", [](DamagedFont& d) { std::swap(d.glyphs[40].left, d.glyphs[40].right); }},
      {"the glyph count", [](DamagedFont& d) { d.font.glyph_count = 96; }},
      {"the font number", [](DamagedFont& d) { d.font.font_number = 3; }},
      {"the metrics", [](DamagedFont& d) { d.font.cap_top = d.font.baseline; }},
      {"the point count", [](DamagedFont& d) { d.font.point_count -= 1; }},
      {"a missing table", [](DamagedFont& d) { d.font.points = nullptr; }},
  };
  {
    // The control case: an unchanged copy must register, otherwise the rejections below could come
    // from the copying instead of the damage.
    DamagedFont undamaged;
    TextScreen text_screen;
    Graphics fresh{host, text_screen};
    EXPECT_EQ(fresh.registerbgifont(undamaged.font), SMALL_FONT);
    EXPECT_EQ(fresh.graphresult(), grOk);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamagedFont d;
    c.damage(d);
    TextScreen text_screen;
    // A new graphics object for each case keeps its result code and registered fonts apart from
    // those of the cases before.
    Graphics fresh{host, text_screen};
    EXPECT_LT(fresh.registerbgifont(d.font), 0);
    EXPECT_EQ(fresh.graphresult(), grInvalidFont);
  }
}

TEST_F(StrokedFontTest, ARejectedFontIsNotUsed) {
  DamagedFont d;
  d.font.magic = 0;
  // Where no sound font was registered, the font number draws nothing.
  TextScreen text_screen;
  Graphics fresh{host, text_screen};
  // This object gets the driver but no sound font, unlike the fixture's, for which start() has
  // registered both linked fonts.
  fresh.registerbgidriver(linked_egavga_driver);
  int driver = DETECT, mode = 0;
  fresh.initgraph(driver, mode, "");
  ASSERT_LT(fresh.registerbgifont(d.font), 0);
  fresh.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  fresh.outtextxy(100, 100, "nothing");
  EXPECT_EQ(fresh.textwidth("nothing"), 0);
  EXPECT_EQ(fresh.textheight("nothing"), 0);
  EXPECT_TRUE(std::all_of(fresh.pixels(), fresh.pixels() + kScreenWidth * kMaxScreenHeight,
                          [](std::uint8_t p) { return p == 0; }));
  // Where one was, it stays in use.
  ASSERT_LT(g.registerbgifont(d.font), 0);
  // start() had already registered the linked small font, so the refused registration must leave
  // that entry in place and the text must still appear.
  style(SMALL_FONT, 4, LEFT_TEXT, TOP_TEXT);
  g.outtextxy(100, 100, "something");
  EXPECT_FALSE(ink().empty());
}

TEST_F(StrokedFontTest, TheDefaultFontDrawsNothing) {
  style(DEFAULT_FONT, 4, LEFT_TEXT, TOP_TEXT);
  g.moveto(50, 50);
  g.outtext("text");
  g.outtextxy(100, 100, "text");
  EXPECT_TRUE(ink().empty());
  EXPECT_EQ(g.textwidth("text"), 0);
  // LEFT_TEXT would normally advance the position after outtext. Here it stays at (50, 50), in
  // keeping with the measured width of 0.
  EXPECT_EQ(position(), std::make_pair(50, 50));
}

// --- Sizes and measures ----------------------------------------------------------------------

TEST_F(StrokedFontTest, TextGrowsWithEverySizeAndClampsOutsideOneToTen) {
  for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
    SCOPED_TRACE(font);
    // Starting from 0 makes the first pass also require a positive width at size 1. After the loop
    // the two variables hold the measures of size 10, which the clamp check for size 99 relies on.
    int last_width = 0, last_height = 0;
    for (int size = 1; size <= 10; ++size) {
      g.settextstyle(font, HORIZ_DIR, size);
      int width = g.textwidth("Kelvora"), height = g.textheight("Kelvora");
      EXPECT_GT(width, last_width) << "size " << size;
      // Width must grow strictly, but two neighbouring sizes may share a height, because a height
      // is a small whole number of pixels.
      EXPECT_GE(height, last_height) << "size " << size;
      last_width = width, last_height = height;
    }
    EXPECT_GT(last_height, 0);
    g.settextstyle(font, HORIZ_DIR, 1);
    int smallest = g.textwidth("Kelvora");
    g.settextstyle(font, HORIZ_DIR, 0);
    EXPECT_EQ(g.textwidth("Kelvora"), smallest);
    g.settextstyle(font, HORIZ_DIR, 99);
    EXPECT_EQ(g.textwidth("Kelvora"), last_width);
  }
}

TEST_F(StrokedFontTest, AnUnknownFontNumberIsRefusedAndKeepsTheStyle) {
  style(SMALL_FONT, 4, LEFT_TEXT, TOP_TEXT);
  int width = g.textwidth("abc");
  // Both arguments differ from the current style, so an unchanged width shows that the whole call
  // was dropped and size 9 was not taken over with the old font.
  g.settextstyle(7, HORIZ_DIR, 9);
  EXPECT_EQ(g.graphresult(), grInvalidFont);
  EXPECT_EQ(g.textwidth("abc"), width);
}

TEST_F(StrokedFontTest, CharactersOutsideThePrintableRangeTakeNoRoomAndDrawNothing) {
  style(SMALL_FONT, 4, LEFT_TEXT, TOP_TEXT);
  // The string holds a newline, DEL and two bytes above 127. Where char is signed those two are
  // negative, so the range check must catch them before they are used as a glyph index.
  EXPECT_EQ(g.textwidth("a\nb\x7f\x80\xff"), g.textwidth("ab"));
  g.outtextxy(100, 100, "a\nb\x80");
  auto with_others = screen();
  start(VGAHI);
  g.outtextxy(100, 100, "ab");
  EXPECT_EQ(screen(), with_others);
}

// The running advance is scaled as a whole: a long string ends where its width says.
TEST_F(StrokedFontTest, ALongStringEndsAtItsWidthWithoutDrift) {
  for (int size : {1, 4, 5}) {
    SCOPED_TRACE(size);
    style(SMALL_FONT, size, LEFT_TEXT, TOP_TEXT);
    // Sixty letters make rounding visible: half a pixel lost on each would add up to 30 pixels.
    // The string must still fit across the screen, since clipping would cut the right side of the
    // box.
    const std::string text(60, 'H');
    const int width = g.textwidth(text);
    // Drawing from x = 0 makes the right side of the ink directly comparable with the width. It
    // may fall short by the last letter's bearing, for which half an 'H' is allowed.
    Ink box = ink_of(0, 100, text);
    EXPECT_LE(box.right, width);
    EXPECT_GE(box.right, width - g.textwidth("H") / 2);
  }
}

// --- Fit: every text where the program shows it -----------------------------------------------

TEST_F(StrokedFontTest, ButtonLabelsFitTheirButtons) {
  struct Case {
    std::string_view label;
    int width;
  };
  const Case cases[] = {{"line complete", 98},
                        {"erase last line", 98},
                        {"new game", 98},
                        {"cheat", 98},
                        {"end game", 98},
                        {"start game", 98},
                        {"play again", 98},
                        {"exit", 98},
                        {"go ahead", 60},
                        {"I cheat!", 60},
                        {"cancel", 60},
                        {"yes", 60},
                        {"no", 60},
                        {"ok...", 60},
                        {"ok", 60}};
  const int left = 400, top = 200, bottom = top + 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const int right = left + c.width;
    style(SMALL_FONT, 4, CENTER_TEXT, CENTER_TEXT);
    // With a width of 98 the button runs from 400 to 498. Keeping off both border lines and
    // leaving one free pixel beside each gives 402 to 496 for the ink, which is 95 pixels, or
    // width - 3.
    EXPECT_LE(g.textwidth(c.label), c.width - 3);
    Ink box = ink_of((left + right) / 2, top + 11, c.label);
    EXPECT_GT(box.left, left + 1);
    EXPECT_LT(box.right, right - 1);
    EXPECT_GT(box.top, top);
    EXPECT_LT(box.bottom, bottom);
  }
}

// Texts centred on `center` that must stay clear of the lines at `left` and `right`, with a
// free pixel beside each.
struct CentredText {
  std::string_view text;
  int font, size;
  int left, right, center;
};

TEST_F(StrokedFontTest, CentredTextsFitTheirFramesAndAreas) {
  const int frame_left = 220, frame_right = frame_left + 194;
  const int frame_center = (frame_left + frame_right) / 2;
  const CentredText cases[] = {
      // Dialog lines within the dialog's frame.
      {"not all pegs have been defined...", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"go ahead anyway?", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"do you really want", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"to erase the last line?", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"to stop this game?", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"come on, don't cheat...", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"you're gonna find it!", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"do you really", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"want to exit?", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"talvorn's algorithm is not", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"suitable for multilple colors", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"impossible to have unique colors", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"when more rows than colors", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"choose options and start", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      {"game with \"start game\" button", SMALL_FONT, 4, frame_left, frame_right, frame_center},
      // The message area.
      {" choose one of available colors by clicking...", SMALL_FONT, 4, 329, 629, 481},
      {"this is what you should have guess:", SMALL_FONT, 4, 329, 629, 481},
      {"...that's it!", TRIPLEX_FONT, 6, 329, 629, 481},
      {"bad luck...", TRIPLEX_FONT, 5, 329, 629, 481},
      // The hint lines in the panel, the title in the panel, the credit on the board.
      {"choose options and start", SMALL_FONT, 5, 329, 629, 481},
      {"game with \"start game\" button", SMALL_FONT, 5, 329, 629, 481},
      {"KELVORA", TRIPLEX_FONT, 5, 322, 631, 481},
      {"Kelvora V1.1  -  may 1991", SMALL_FONT, 2, 8, 311, 154},
  };
  for (const CentredText& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in size " + std::to_string(c.size));
    style(c.font, c.size, CENTER_TEXT, BOTTOM_TEXT);
    // The width alone is not enough, because some centres are off the middle. Between 329 and 629
    // the middle is 479 but the text is centred on 481, so a text of the full 297 pixels would
    // start at 481 - 148 = 333 and reach 630, past the line. The ink check below catches that.
    EXPECT_LE(g.textwidth(c.text), c.right - c.left - 3);
    Ink box = ink_of(c.center, 200, c.text);
    EXPECT_GT(box.left, c.left + 1);
    EXPECT_LT(box.right, c.right - 1);
  }
}

TEST_F(StrokedFontTest, OptionTextsEndBeforeTheRightEdge) {
  style(SMALL_FONT, 4, LEFT_TEXT, CENTER_TEXT);
  for (std::string_view text : {"colors may occure more than once", "colors are unique",
                                "standard rating algorithm", "talvorn's rating algorithm"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_LT(379 + g.textwidth(text), 625);
    Ink box = ink_of(379, 240, text);
    EXPECT_GE(box.left, 379);
    EXPECT_LT(box.right, 625);
  }
}

TEST_F(StrokedFontTest, TheTitleStaysBelowThePanelFrameOnTheShortScreen) {
  // ink_of() keeps the 350-line mode only because it is already active here.
  start(EGAHI);
  style(TRIPLEX_FONT, 5, CENTER_TEXT, BOTTOM_TEXT);
  EXPECT_GT(43 - g.textheight("KELVORA"), 7);
  Ink box = ink_of(481, 43, "KELVORA");
  EXPECT_GT(box.top, 7);
  // BOTTOM_TEXT puts the baseline on y, and these capitals have no descenders, so the lowest ink
  // lies exactly on row 43.
  EXPECT_EQ(box.bottom, 43);
}

TEST_F(StrokedFontTest, ThePaletteHintStaysBelowAMarkedDisc) {
  const std::string_view hint = " choose one of available colors by clicking...";
  struct Case {
    int mode, baseline, disc_bottom;
  };
  // Both modes leave the same 15 rows between disc and baseline, 118 - 103 and 93 - 78, so the
  // text height may be at most 14.
  for (Case c : {Case{VGAHI, 118, 103}, Case{EGAHI, 93, 78}}) {
    SCOPED_TRACE(c.baseline);
    start(c.mode);
    style(SMALL_FONT, 4, CENTER_TEXT, BOTTOM_TEXT);
    EXPECT_GT(c.baseline - g.textheight(hint), c.disc_bottom);
    Ink box = ink_of(481, c.baseline, hint);
    EXPECT_GT(box.top, c.disc_bottom);
  }
}

TEST_F(StrokedFontTest, TheHintLinesAreClearOfEachOther) {
  start(EGAHI);
  style(SMALL_FONT, 5, CENTER_TEXT, CENTER_TEXT);
  // A colour for each line lets ink() box them separately although both are on the screen at once.
  g.setcolor(1);
  g.outtextxy(481, 200, "choose options and start");
  g.setcolor(2);
  g.outtextxy(481, 214, "game with \"start game\" button");
  Ink upper = ink(1), lower = ink(2);
  ASSERT_FALSE(upper.empty());
  ASSERT_FALSE(lower.empty());
  // At least one blank row is required: if the upper line ends on row 205, the lower may start on
  // 207 but not on 206. The upper line's descenders count as well.
  EXPECT_LT(upper.bottom + 1, lower.top);
}

TEST_F(StrokedFontTest, LineNumbersAreLegibleElevenPixelsApart) {
  style(TRIPLEX_FONT, 1, CENTER_TEXT, CENTER_TEXT);
  EXPECT_GE(g.textheight("1"), 7);
  EXPECT_LT(g.textheight("1"), 11);
  for (int n = 1; n < 30; ++n) {
    SCOPED_TRACE(n);
    // The restart removes the previous pair. Without it, old digits in colours 1 and 2 would be
    // included in the new boxes.
    start(EGAHI);
    g.setcolor(1);
    g.outtextxy(20, 100, std::to_string(n));
    g.setcolor(2);
    g.outtextxy(20, 111, std::to_string(n + 1));
    Ink upper = ink(1), lower = ink(2);
    EXPECT_GE(upper.bottom - upper.top + 1, 7);
    // Unlike the hint lines, neighbouring numbers may touch without a blank row between them; they
    // just must not share a row.
    EXPECT_LT(upper.bottom, lower.top);
  }
}

// --- Placement -------------------------------------------------------------------------------

// "H" is symmetric and has no descender: its ink runs from the cap top to the baseline.
TEST_F(StrokedFontTest, JustificationPlacesTheTextOnTheReferencePoint) {
  struct Case {
    int horizontal, vertical;
  };
  const Case cases[] = {{CENTER_TEXT, CENTER_TEXT}, {CENTER_TEXT, BOTTOM_TEXT},
                        {LEFT_TEXT, CENTER_TEXT},   {LEFT_TEXT, TOP_TEXT},
                        {RIGHT_TEXT, BOTTOM_TEXT},  {LEFT_TEXT, BOTTOM_TEXT}};
  const int x = 300, y = 200;
  for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
    for (int size : {1, 4, 5}) {
      for (Case c : cases) {
        SCOPED_TRACE(::testing::Message() << "font " << font << " size " << size << " justify "
                                          << c.horizontal << "," << c.vertical);
        style(font, size, c.horizontal, c.vertical);
        const int width = g.textwidth("HH"), height = g.textheight("HH");
        // The expected edges are worked out with integer division, as the placement must do it: a
        // width of 25 centred on 300 starts at 300 - 12 = 288, and a height of 9 centred on 200
        // has its baseline at 204 and its top at 195.
        const int left = c.horizontal == LEFT_TEXT     ? x
                         : c.horizontal == CENTER_TEXT ? x - width / 2
                                                       : x - width;
        const int baseline = c.vertical == BOTTOM_TEXT   ? y
                             : c.vertical == CENTER_TEXT ? y + height / 2
                                                         : y + height;
        Ink box = ink_of(x, y, "HH");
        EXPECT_EQ(box.bottom, baseline);
        EXPECT_EQ(box.top, baseline - height);
        EXPECT_GE(box.left, left);
        EXPECT_LE(box.right, left + width);
        // The free space left and right of the symmetric letters should be equal; one pixel of
        // difference is allowed for rounding.
        EXPECT_LE(std::abs((box.left - left) - (left + width - box.right)), 1);
      }
    }
  }
}

TEST_F(StrokedFontTest, DescendersGoBelowTheBaseline) {
  style(SMALL_FONT, 4, CENTER_TEXT, BOTTOM_TEXT);
  Ink box = ink_of(300, 200, "gjpqy");
  EXPECT_GT(box.bottom, 200);
  // Descenders may hang below the baseline, but by less than a whole text height.
  EXPECT_LT(box.bottom, 200 + g.textheight("g"));
}

TEST_F(StrokedFontTest, OuttextAdvancesThePositionOnlyWhenLeftJustified) {
  struct Case {
    int horizontal;
    bool advances;
  };
  for (Case c : {Case{LEFT_TEXT, true}, Case{CENTER_TEXT, false}, Case{RIGHT_TEXT, false}}) {
    SCOPED_TRACE(c.horizontal);
    style(SMALL_FONT, 4, c.horizontal, TOP_TEXT);
    g.moveto(100, 150);
    g.outtext("abc");
    const std::pair<int, int> advanced{c.advances ? 100 + g.textwidth("abc") : 100, 150};
    EXPECT_EQ(position(), advanced);
    // outtextxy must leave the position alone under every justification tried, including
    // LEFT_TEXT, where outtext has just moved it.
    g.outtextxy(10, 10, "abc");
    EXPECT_EQ(position(), advanced);
  }
}

TEST_F(StrokedFontTest, OuttextDrawsWhereOuttextxyDrawsAndContinuesTheLine) {
  style(TRIPLEX_FONT, 5, LEFT_TEXT, BOTTOM_TEXT);
  g.outtextxy(50, 100, "KEL");
  g.outtextxy(50 + g.textwidth("KEL"), 100, "VORA");
  auto pieces = screen();
  // The restart gives a blank screen in the same recorded style. The two pictures then match only
  // if the first outtext advances by exactly textwidth("KEL").
  start(VGAHI);
  g.moveto(50, 100);
  g.outtext("KEL");
  g.outtext("VORA");
  EXPECT_EQ(screen(), pieces);
}

TEST_F(StrokedFontTest, TextIsDrawnInTheLowFourBitsOfTheColour) {
  style(SMALL_FONT, 4, LEFT_TEXT, TOP_TEXT);
  // 0x1C is binary 1 1100: the low four bits give 12 and the bit above them must be dropped.
  g.setcolor(0x1C);
  g.outtextxy(100, 100, "colour");
  EXPECT_FALSE(ink(12).empty());
  Ink all = ink(), twelve = ink(12);
  EXPECT_EQ(all.left, twelve.left);
  EXPECT_EQ(all.right, twelve.right);
  EXPECT_EQ(all.top, twelve.top);
  EXPECT_EQ(all.bottom, twelve.bottom);
}

// Same call, same pixels: moving the reference point moves the picture and nothing else.
TEST_F(StrokedFontTest, TheSameTextLooksTheSameWhereverItIsDrawn) {
  const std::string_view text = "erase last line";
  for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
    style(font, 4, CENTER_TEXT, CENTER_TEXT);
    start(VGAHI);
    g.outtextxy(200, 100, text);
    auto first = screen();
    for (auto [dx, dy] : {std::pair{37, 11}, std::pair{-60, 203}, std::pair{1, 1}}) {
      SCOPED_TRACE(::testing::Message() << font << " moved " << dx << "," << dy);
      start(VGAHI);
      g.outtextxy(200 + dx, 100 + dy, text);
      auto moved = screen();
      // The bounds keep both lookups on the screen for all three moves: rows reach 249 + 203 =
      // 452, columns reach 559 + 37 = 596, and for dx = -60 the scan starts at x = 60 so that x +
      // dx is not negative.
      for (int y = 0; y < 250; ++y)
        for (int x = std::max(0, -dx); x < 560; ++x)
          ASSERT_EQ(first[static_cast<std::size_t>(y * kScreenWidth + x)],
                    moved[static_cast<std::size_t>((y + dy) * kScreenWidth + x + dx)]);
    }
  }
}

// --- Clipping --------------------------------------------------------------------------------

TEST_F(StrokedFontTest, TextAtTheEdgesIsClippedToTheScreen) {
  const std::string_view text = "clipped";
  style(TRIPLEX_FONT, 6, LEFT_TEXT, TOP_TEXT);
  const int width = g.textwidth(text), height = g.textheight(text);
  // The reference picture has to lie wholly on the screen, as every clipped picture is compared
  // with it. It is drawn once in VGAHI and also serves the EGAHI cases, so the letter shapes must
  // not depend on the mode.
  g.outtextxy(200, 200, text);
  const auto whole = screen();
  struct Case {
    int mode, x, y;
  };
  // Each case pushes about half of the text over one edge, and the last over the top left corner.
  // The bottom edge is tried in both modes because their heights differ.
  const Case cases[] = {{VGAHI, -width / 2, 200},       {VGAHI, 640 - width / 2, 200},
                        {VGAHI, 200, -height / 2},      {VGAHI, 200, 480 - height / 2},
                        {EGAHI, 200, 350 - height / 2}, {EGAHI, -width / 2, -height / 2}};
  for (Case c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    start(c.mode);
    style(TRIPLEX_FONT, 6, LEFT_TEXT, TOP_TEXT);
    g.outtextxy(c.x, c.y, text);
    const auto clipped = screen();
    int shown = 0;
    for (int y = 0; y < kMaxScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        // Maps a screen pixel back to the same spot in the reference picture: with c.x = -50,
        // column 0 corresponds to 0 + 50 + 200 = 250. Rows below the visible height must stay
        // blank, even though the pixel store continues there.
        int from_x = x - c.x + 200, from_y = y - c.y + 200;
        int expected = y >= g.height() || from_x < 0 || from_x >= kScreenWidth || from_y < 0 ||
                               from_y >= kMaxScreenHeight
                           ? 0
                           : whole[static_cast<std::size_t>(from_y * kScreenWidth + from_x)];
        ASSERT_EQ(clipped[static_cast<std::size_t>(y * kScreenWidth + x)], expected)
            << "at " << x << "," << y;
        shown += expected != 0;
      }
    // Guards against an empty success: two blank pictures would also match everywhere.
    EXPECT_GT(shown, 0);
  }
}

TEST_F(StrokedFontTest, TextFarOffTheScreenDrawsNothing) {
  style(TRIPLEX_FONT, 10, CENTER_TEXT, CENTER_TEXT);
  const std::string text(20, 'W');
  // At the integer limits, centring has to subtract half the width from INT_MIN or add half the
  // height to INT_MAX, which overflows an int, so the placement needs wider arithmetic or an early
  // way out. The last two points are ordinary numbers just far outside the screen.
  for (auto [x, y] : {std::pair{INT_MIN, 200}, std::pair{INT_MAX, 200}, std::pair{300, INT_MIN},
                      std::pair{300, INT_MAX}, std::pair{-5000, 240}, std::pair{320, 9000}}) {
    g.outtextxy(x, y, text);
    // outtext takes its place from the current position, so the same extreme values are tried by
    // that route too.
    g.moveto(x, y);
    g.outtext(text);
  }
  EXPECT_TRUE(ink().empty());
}

}  // namespace
}  // namespace kelvora::platform
