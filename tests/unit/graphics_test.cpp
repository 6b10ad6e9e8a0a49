// Tests of the graphics core: mode start, colours, lines, outlines, fills, ellipses, saved
// areas, and clipping of every call to the screen.
#include "platform/graphics.h"
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "tests/support/fake_host.h"

namespace kelvora::platform {
namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

class GraphicsTest : public ::testing::Test {
 protected:
  // Starts graphics, or starts them again on a cleared screen.
  void start(int driver = DETECT, int mode = VGAHI) {
    // Kept before initgraph runs, because that call writes the driver and mode it settled on back
    // into its arguments. clear() then repeats the request as it was first made, DETECT included.
    driver_ = driver;
    mode_ = mode;
    g.registerbgidriver(linked_egavga_driver);
    g.initgraph(driver, mode, "");
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_EQ(g.graphresult(), grOk);
  }
  void clear() { start(driver_, mode_); }

  // Reads the stored byte without any clipping, unlike g.getpixel(), so x must be 0 to 639 and y 0
  // to 479. That is what lets it see rows below a 350-row screen.
  int at(int x, int y) const { return g.pixels()[y * kScreenWidth + x]; }

  // Every pixel of the whole framebuffer store (all 480 rows, whatever the mode) with a colour
  // other than 0.
  PixelSet drawn() const {
    PixelSet set;
    for (int y = 0; y < kMaxScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (at(x, y) != 0) set.insert({x, y});
    return set;
  }
  // Covers only the rows of the current mode. A test that must also rule out stray colours or
  // writes below the screen needs drawn() as well.
  PixelSet drawn_in(int color) const {
    PixelSet set;
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (at(x, y) == color) set.insert({x, y});
    return set;
  }
  std::vector<std::uint8_t> snapshot() const {
    return {g.pixels(), g.pixels() + kScreenWidth * kMaxScreenHeight};
  }
  test::FakeHost host;
  TextScreen text_screen;
  // Has to stay below host and text_screen: members are built in order and destroyed in reverse,
  // so both outlive the Graphics object that was given them.
  Graphics g{host, text_screen};
  int driver_ = DETECT, mode_ = VGAHI;
};

// --- Starting graphics ---------------------------------------------------------------------

TEST_F(GraphicsTest, ModesGiveTheirScreenSize) {
  struct Case {
    int driver, mode;
    int want_driver, want_mode, height;
  };
  // DETECT ignores the mode passed with it and gives VGA with VGAHI. VGA with EGAHI is a valid
  // pair and opens 350 rows, so the height follows the mode and not the driver.
  for (Case c : {Case{DETECT, 0, VGA, VGAHI, 480}, Case{VGA, VGAHI, VGA, VGAHI, 480},
                 Case{EGA, EGAHI, EGA, EGAHI, 350}, Case{VGA, EGAHI, VGA, EGAHI, 350}}) {
    test::FakeHost h;
    TextScreen text_screen;
    Graphics gr{h, text_screen};
    gr.registerbgidriver(linked_egavga_driver);
    int driver = c.driver, mode = c.mode;
    gr.initgraph(driver, mode, "");
    EXPECT_EQ(gr.graphresult(), grOk) << c.driver << "/" << c.mode;
    EXPECT_EQ(driver, c.want_driver);
    EXPECT_EQ(mode, c.want_mode);
    EXPECT_TRUE(gr.active());
    EXPECT_EQ(gr.getmaxx(), 639);
    EXPECT_EQ(gr.getmaxy(), c.height - 1);
    EXPECT_EQ(h.opened_width, 640);
    EXPECT_EQ(h.opened_height, c.height);
    EXPECT_EQ(gr.frame().height, c.height);
  }
}

TEST_F(GraphicsTest, FailedStartsReportANegativeResult) {
  {  // no driver registered
    test::FakeHost h;
    TextScreen text_screen;
    Graphics gr{h, text_screen};
    int driver = DETECT, mode = 0;
    gr.initgraph(driver, mode, "");
    EXPECT_LT(gr.graphresult(), 0);
    EXPECT_FALSE(gr.active());
    // Without a driver the host must not even be asked for a display.
    EXPECT_EQ(h.opened_height, 0);
  }
  {  // a damaged driver is refused, and graphics cannot start after it
    test::FakeHost h;
    TextScreen text_screen;
    Graphics gr{h, text_screen};
    // A copy is damaged, so the linked driver stays whole for the blocks and tests that register
    // it afterwards.
    DriverImage damaged = linked_egavga_driver;
    damaged.heights[0] = 200;
    EXPECT_LT(gr.registerbgidriver(damaged), 0);
    int driver = DETECT, mode = 0;
    gr.initgraph(driver, mode, "");
    EXPECT_LT(gr.graphresult(), 0);
    EXPECT_FALSE(gr.active());
  }
  {  // the host cannot show the screen
    test::FakeHost h;
    h.display_ok = false;
    TextScreen text_screen;
    Graphics gr{h, text_screen};
    EXPECT_GE(gr.registerbgidriver(linked_egavga_driver), 0);
    int driver = DETECT, mode = 0;
    gr.initgraph(driver, mode, "");
    EXPECT_LT(gr.graphresult(), 0);
    EXPECT_FALSE(gr.active());
  }
  {  // a mode the driver does not have
    test::FakeHost h;
    TextScreen text_screen;
    Graphics gr{h, text_screen};
    gr.registerbgidriver(linked_egavga_driver);
    int driver = EGA, mode = VGAHI;
    gr.initgraph(driver, mode, "");
    EXPECT_LT(gr.graphresult(), 0);
    EXPECT_FALSE(gr.active());
  }
}

TEST_F(GraphicsTest, ClosegraphClosesTheDisplayOnce) {
  start();
  g.closegraph();
  EXPECT_FALSE(g.active());
  EXPECT_FALSE(host.display_open);
}

// --- Colours -------------------------------------------------------------------------------

TEST_F(GraphicsTest, ColoursActThroughTheirLowFourBits) {
  start();
  // getcolor() gives back the whole 63, while the pixels hold 63 & 15 = 15. The fill colour 0x1C
  // is 28 and arrives as 28 & 15 = 12.
  g.setcolor(63);
  EXPECT_EQ(g.getcolor(), 63);
  g.putpixel(10, 10, 63);
  g.line(0, 5, 3, 5);
  g.setfillstyle(SOLID_FILL, 0x1C);
  g.fillellipse(100, 100, 3, 3);
  EXPECT_EQ(g.getpixel(10, 10), 15);
  EXPECT_EQ(g.getpixel(2, 5), 15);
  EXPECT_EQ(g.getpixel(100, 100), 12);
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_LE(g.getpixel(x, y), 15);
}

TEST_F(GraphicsTest, FrameShowsTheStandardPaletteAndBackground) {
  start();
  Frame f = g.frame();
  EXPECT_EQ(*f.palette, kStandardPalette);
  EXPECT_EQ((*f.palette)[1], 0x0000AAu);
  EXPECT_EQ((*f.palette)[6], 0xAA5500u);
  EXPECT_EQ((*f.palette)[14], 0xFFFF55u);
  // 17 & 15 is 1, so entry 0 of the palette takes on the value of entry 1, 0x0000AA. No pixel is
  // drawn, yet the version has to rise, because the picture as shown is different.
  g.setbkcolor(17);  // low bits: blue
  EXPECT_EQ((*g.frame().palette)[0], 0x0000AAu);
  EXPECT_GT(g.frame().version, f.version);
}

// --- Lines and outlines --------------------------------------------------------------------

PixelSet line_pixels(int x1, int y1, int x2, int y2) {
  // Draws on a Graphics object of its own, so a test can ask for the pixels of a line without
  // disturbing what the fixture has on its screen. DrawpolyDrawsItsSegmentsAndDoesNotClose builds
  // its expected picture from such calls.
  test::FakeHost h;
  TextScreen text_screen;
  Graphics gr{h, text_screen};
  gr.registerbgidriver(linked_egavga_driver);
  int driver = DETECT, mode = 0;
  gr.initgraph(driver, mode, "");
  gr.setcolor(9);
  gr.line(x1, y1, x2, y2);
  PixelSet set;
  for (int y = 0; y < gr.height(); ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (gr.getpixel(x, y) != 0) set.insert({x, y});
  return set;
}

TEST_F(GraphicsTest, LinesAreOnePixelWideFromEndToEnd) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c :
       {Case{10, 10, 10, 10}, Case{10, 20, 90, 20}, Case{90, 20, 10, 20}, Case{30, 5, 30, 400},
        Case{0, 0, 479, 479}, Case{5, 100, 200, 137}, Case{200, 137, 5, 100}, Case{50, 10, 61, 300},
        Case{300, 40, 20, 41}, Case{600, 470, 3, 2}, Case{100, 100, 103, 101}}) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    PixelSet pixels = line_pixels(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(pixels, line_pixels(c.x2, c.y2, c.x1, c.y1));  // the same either way round
    EXPECT_TRUE(pixels.count({c.x1, c.y1}));
    EXPECT_TRUE(pixels.count({c.x2, c.y2}));
    const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    // The major axis is the one with the longer extent; a tie, as in the 45 degree case, counts as
    // x. From (5, 100) to (200, 137) it is x, with 195 steps and so 196 pixels.
    const bool x_major = std::abs(dx) >= std::abs(dy);
    EXPECT_EQ(static_cast<int>(pixels.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
    std::set<int> majors;
    for (auto [x, y] : pixels) {
      majors.insert(x_major ? x : y);
      // Each pixel is the nearest to the exact line along the minor axis.
      if (dx == 0 && dy == 0) continue;
      // The single-point line was skipped above, so the divisor here, the longer extent, is not 0.
      // At x = 102 on the line from (100, 100) to (103, 101) the exact y is 100.67, and row 101 is
      // the one within half a pixel.
      double exact = x_major ? c.y1 + static_cast<double>(dy) * (x - c.x1) / dx
                             : c.x1 + static_cast<double>(dx) * (y - c.y1) / dy;
      EXPECT_LE(std::abs((x_major ? y : x) - exact), 0.5) << x << "," << y;
    }
    // The set of major coordinates drops duplicates, so equal sizes mean that no two pixels share
    // one.
    EXPECT_EQ(majors.size(), pixels.size());  // one pixel a column (or a row when steep)
  }
}

TEST_F(GraphicsTest, RectangleDrawsExactlyItsOutline) {
  struct Case {
    int left, top, right, bottom;
  };
  for (Case c : {Case{10, 20, 50, 60}, Case{50, 60, 10, 20}, Case{7, 7, 7, 30}, Case{7, 7, 30, 7},
                 Case{3, 3, 3, 3}, Case{0, 0, 639, 479}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    start();
    g.setcolor(4);
    g.rectangle(c.left, c.top, c.right, c.bottom);
    // The corners may come in either order, so the expected outline is built from the smaller and
    // larger coordinate. A set takes the corner points twice without harm, which also covers the
    // cases one pixel wide or high.
    const int x1 = std::min(c.left, c.right), x2 = std::max(c.left, c.right);
    const int y1 = std::min(c.top, c.bottom), y2 = std::max(c.top, c.bottom);
    PixelSet want;
    for (int x = x1; x <= x2; ++x) want.insert({x, y1}), want.insert({x, y2});
    for (int y = y1; y <= y2; ++y) want.insert({x1, y}), want.insert({x2, y});
    EXPECT_EQ(drawn(), want);
    EXPECT_EQ(drawn_in(4), want);
  }
}

TEST_F(GraphicsTest, DrawpolyDrawsItsSegmentsAndDoesNotClose) {
  start();
  const std::int16_t points[] = {10, 10, 100, 10, 100, 50, 10, 80};
  g.setcolor(2);
  g.drawpoly(4, points);
  PixelSet want;
  for (int i = 0; i < 3; ++i) {
    PixelSet segment =
        line_pixels(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
    want.insert(segment.begin(), segment.end());
  }
  EXPECT_EQ(drawn(), want);
  EXPECT_FALSE(drawn().count({10, 45}));  // no closing edge from the last point to the first
}

TEST_F(GraphicsTest, CircleIsAnOutlineOnly) {
  start();
  g.setcolor(14);
  g.putpixel(200, 200, 3);
  g.circle(200, 200, 20);
  EXPECT_EQ(g.getpixel(200, 200), 3);  // the inside is left alone
  // Its pixels are the rim of the disc of the same radius.
  PixelSet circle = drawn_in(14);
  clear();
  g.setcolor(14);
  g.setfillstyle(SOLID_FILL, 5);
  g.fillellipse(200, 200, 20, 20);
  EXPECT_EQ(circle, drawn_in(14));
}

TEST_F(GraphicsTest, CircleCorrectsForTallPixelsAt640By350) {
  // vertical is the number of rows above and below the centre at 640 x 350. A radius of 10 gives
  // 7.3 and so 8, 100 gives 72.9 and so 73, 48 gives exactly 35. At 640 x 480 the radius itself
  // holds both ways.
  struct Case {
    int radius, vertical;
  };
  // Rounded up (7 x 350 / 480 = 5.1 gives 6), exact values kept.
  for (Case c : {Case{0, 0}, Case{7, 6}, Case{10, 8}, Case{48, 35}, Case{100, 73}}) {
    SCOPED_TRACE(c.radius);
    for (bool ega : {false, true}) {
      test::FakeHost h;
      TextScreen text_screen;
      Graphics gr{h, text_screen};
      gr.registerbgidriver(linked_egavga_driver);
      int driver = ega ? EGA : VGA, mode = ega ? EGAHI : VGAHI;
      gr.initgraph(driver, mode, "");
      gr.setcolor(15);
      gr.circle(300, 170, c.radius);
      const int vertical = ega ? c.vertical : c.radius;
      // Starting values that the first pixel found replaces on both sides. If the circle drew
      // nothing they stay as they are and the checks fail; radius 0 must therefore leave its
      // centre pixel.
      int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
      for (int y = 0; y < gr.height(); ++y)
        for (int x = 0; x < kScreenWidth; ++x)
          if (gr.getpixel(x, y)) {
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
          }
      EXPECT_EQ(left, 300 - c.radius);
      EXPECT_EQ(right, 300 + c.radius);
      EXPECT_EQ(top, 170 - vertical);
      EXPECT_EQ(bottom, 170 + vertical);
    }
  }
}

// --- Fills ---------------------------------------------------------------------------------

TEST_F(GraphicsTest, FillpolyOfARectangleFillsInsideAndOutlinesInTheDrawingColour) {
  start();
  const std::int16_t button[] = {20, 30, 120, 30, 120, 55, 20, 55, 20, 30};
  g.setcolor(15);
  g.setfillstyle(SOLID_FILL, 7);
  g.fillpoly(5, button);
  PixelSet outline, inside;
  for (int y = 30; y <= 55; ++y)
    for (int x = 20; x <= 120; ++x)
      (x == 20 || x == 120 || y == 30 || y == 55 ? outline : inside).insert({x, y});
  EXPECT_EQ(drawn_in(15), outline);
  EXPECT_EQ(drawn_in(7), inside);
  EXPECT_EQ(drawn().size(), outline.size() + inside.size());
}

TEST_F(GraphicsTest, FillpolyOfAnOpenListClosesIt) {
  start();
  const std::int16_t open[] = {20, 30, 120, 30, 120, 55, 20, 55};
  const std::int16_t closed[] = {20, 30, 120, 30, 120, 55, 20, 55, 20, 30};
  g.setcolor(15);
  g.setfillstyle(SOLID_FILL, 7);
  g.fillpoly(4, open);
  auto first = snapshot();
  clear();
  g.setcolor(15);
  g.setfillstyle(SOLID_FILL, 7);
  g.fillpoly(5, closed);
  EXPECT_EQ(snapshot(), first);
}

// Even-odd point-in-polygon test at a pixel centre, written out independently.
bool inside_polygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  // Counts the edges crossed by a ray to the right of the point; an odd count means inside.
  // Comparing with > at both ends counts a vertex at the height of the ray for one side only, and
  // skips level edges, so yi - yj is not 0 in the division. j starts at the last point, which adds
  // the closing edge.
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) in = !in;
  }
  return in;
}

double distance_to_outline(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  double best = 1e9;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [ax, ay] = poly[j];
    auto [bx, by] = poly[i];
    // t is the foot of the perpendicular as a share of the edge, clamped so that beyond an end the
    // distance is taken to that end point. An edge of length 0 would divide by 0, so a polygon
    // passed here must not hold the same point twice in a row, nor repeat its first point at the
    // end.
    double t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
               ((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
  }
  return best;
}

TEST_F(GraphicsTest, FillpolyCoversTheInsideOfAnyShape) {
  std::vector<std::vector<std::int16_t>> shapes = {
      {100, 20, 300, 200, 10, 150},                    // triangle
      {50, 50, 250, 50, 250, 250, 150, 120, 50, 250},  // concave notch
      {200, 10,  240, 120, 350, 130, 260, 190, 300, 300,
       200, 230, 100, 300, 140, 190, 50,  130, 160, 120},  // star
      {-50, -40, 700, 100, 300, 600},                      // mostly off screen
  };
  // More points than fit on the stack: a 48-pointed star.
  std::vector<std::int16_t> many;
  // Tips at radius 200 for even i and notches at 100 for odd i, every 7.5 degrees around (320,
  // 240), so the star reaches from y 40 to 440 and stays on the screen.
  for (int i = 0; i < 48; ++i) {
    const double angle = i * 3.14159265358979 / 24, r = i % 2 ? 100 : 200;
    many.push_back(static_cast<std::int16_t>(std::lround(320 + r * std::cos(angle))));
    many.push_back(static_cast<std::int16_t>(std::lround(240 + r * std::sin(angle))));
  }
  shapes.push_back(many);
  for (const auto& points : shapes) {
    SCOPED_TRACE(points.size() / 2);
    start();
    g.setcolor(15);
    g.setfillstyle(SOLID_FILL, 4);
    const int count = static_cast<int>(points.size() / 2);
    g.fillpoly(count, points.data());
    std::vector<std::pair<double, double>> poly;
    for (int i = 0; i < count; ++i) poly.emplace_back(points[2 * i], points[2 * i + 1]);
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const int pixel = g.getpixel(x, y);
        // The reference counts a pixel on an edge as in or out by its own rule, so disagreement is
        // allowed close to the outline and nowhere else.
        const bool in = inside_polygon(poly, x, y);
        // Fill inside and nothing outside need no distance; every other pixel must lie
        // near the outline.
        if (pixel == (in ? 4 : 0)) continue;
        const double near = distance_to_outline(poly, x, y);
        if (pixel == 15) {
          ASSERT_LE(near, 0.75) << x << "," << y;
        } else if (pixel == 4) {
          ASSERT_LE(near, 0.5) << x << "," << y;  // fill outside
        } else {
          ASSERT_LE(near, 1.0) << x << "," << y;  // inside left unfilled, or a stray colour
        }
      }
    clear();
  }
}

TEST_F(GraphicsTest, FillpolyWithEmptyFillUsesTheBackground) {
  start();
  g.setfillstyle(SOLID_FILL, 6);
  g.fillellipse(60, 60, 50, 50);
  const std::int16_t box[] = {30, 30, 90, 30, 90, 90, 30, 90};
  g.setcolor(1);
  // The colour 6 given with EMPTY_FILL has to be ignored. The pixel at (60, 60) was 6 from the
  // disc and becomes 0, while the outline keeps the drawing colour.
  g.setfillstyle(EMPTY_FILL, 6);
  g.fillpoly(4, box);
  EXPECT_EQ(g.getpixel(60, 60), 0);
  EXPECT_EQ(g.getpixel(30, 60), 1);
}

// The disc of the given radii at (x, y) on a fresh screen: rim in colour 15, inside in 4.
struct Disc {
  int x, y, rx, ry;
};

TEST_F(GraphicsTest, FillellipseFillsInsideAndDrawsItsRim) {
  // A radius of 0 still draws: 0 x 0 is the centre pixel and 5 x 0 a row of 11 pixels.
  for (Disc d : {Disc{100, 100, 0, 0}, Disc{100, 100, 1, 1}, Disc{100, 100, 2, 2},
                 Disc{50, 60, 8, 8}, Disc{200, 200, 13, 13}, Disc{300, 240, 40, 40},
                 Disc{320, 200, 30, 12}, Disc{320, 200, 6, 25}, Disc{90, 90, 5, 0}}) {
    SCOPED_TRACE(::testing::Message() << d.rx << "x" << d.ry);
    start();
    g.setcolor(15);
    g.setfillstyle(SOLID_FILL, 4);
    g.fillellipse(d.x, d.y, d.rx, d.ry);
    PixelSet shape = drawn();
    // Exactly x - rx .. x + rx and y - ry .. y + ry, and symmetric about the centre.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (auto [x, y] : shape) {
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      EXPECT_TRUE(shape.count({2 * d.x - x, y}));
      EXPECT_TRUE(shape.count({x, 2 * d.y - y}));
    }
    EXPECT_EQ(left, d.x - d.rx);
    EXPECT_EQ(right, d.x + d.rx);
    EXPECT_EQ(top, d.y - d.ry);
    EXPECT_EQ(bottom, d.y + d.ry);
    // Every row is one run; the rim is the shape pixels touching a pixel outside it.
    for (auto [x, y] : shape) {
      // Only the four direct neighbours decide. A pixel that meets the outside at a corner alone
      // belongs to the fill.
      const bool touches_outside = !shape.count({x - 1, y}) || !shape.count({x + 1, y}) ||
                                   !shape.count({x, y - 1}) || !shape.count({x, y + 1});
      EXPECT_EQ(at(x, y), touches_outside ? 15 : 4) << x << "," << y;
    }
    for (int y = top; y <= bottom; ++y) {
      int runs = 0;
      for (int x = left; x <= right; ++x) runs += shape.count({x, y}) && !shape.count({x - 1, y});
      EXPECT_EQ(runs, 1) << "row " << y;
    }
    // Near a true ellipse of the radii widened by half a pixel.
    if (d.rx > 0 && d.ry > 0) {
      for (int y = top - 1; y <= bottom + 1; ++y)
        for (int x = left - 1; x <= right + 1; ++x) {
          // With radius 8 the outermost pixel of the middle row is at 8 / 8.5 = 0.94 and the next
          // at 9 / 8.5 = 1.06. Between 0.999 and 1.001 neither answer is demanded, because
          // rounding could decide it.
          const double ex = (x - d.x) / (d.rx + 0.5), ey = (y - d.y) / (d.ry + 0.5);
          const double r = std::sqrt(ex * ex + ey * ey);
          if (r < 0.999) {
            EXPECT_TRUE(shape.count({x, y})) << x << "," << y;
          }
          if (r > 1.001) {
            EXPECT_FALSE(shape.count({x, y})) << x << "," << y;
          }
        }
    }
    clear();
  }
}

TEST_F(GraphicsTest, RepaintingAHoleOverAPegGivesBackTheHole) {
  start();
  g.setfillstyle(SOLID_FILL, 7);
  const std::int16_t board[] = {0, 0, 639, 0, 639, 479, 0, 479};
  g.fillpoly(4, board);
  for (int radius : {8, 13}) {
    SCOPED_TRACE(radius);
    // Hole and peg are the same ellipse with the same rim colour and differ in the fill alone, 8
    // against 14. Painting the hole again must cover the whole peg, or a leftover pixel shows in
    // the snapshot.
    auto hole = [&] {
      g.setcolor(0);
      g.setfillstyle(SOLID_FILL, 8);
      g.fillellipse(150, 100, radius, radius);
    };
    hole();
    auto empty = snapshot();
    g.setcolor(0);
    g.setfillstyle(SOLID_FILL, 14);
    g.fillellipse(150, 100, radius, radius);
    // Makes sure the peg was painted at all; without it the last comparison would pass on an
    // untouched screen.
    EXPECT_NE(snapshot(), empty);
    hole();
    EXPECT_EQ(snapshot(), empty);
  }
}

// --- Saved areas ---------------------------------------------------------------------------

// Paints a pattern in which every pixel differs from its neighbours.
void paint_pattern(Graphics& g) {
  // Colours run from 1 to 15 and leave out 0, so a pixel that was cleared or not restored stands
  // out. One step right changes the sum by 7 and one step down by 3, neither a multiple of 15.
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < kScreenWidth; ++x) g.putpixel(x, y, (x * 7 + y * 3) % 15 + 1);
}

TEST_F(GraphicsTest, ImagesizeCountsTheHeaderAndOneBytePerPixel) {
  start();
  struct Case {
    int left, top, right, bottom;
    unsigned bytes;
  };
  // 420 - 220 + 1 = 201 columns and 101 rows, after a header of 4 bytes; swapped corners give the
  // same. The header stores the width less one in 16 bits, so 65536 columns still fit and 65537
  // give 0. The last case spans more than an int can hold.
  for (Case c : {Case{0, 0, 0, 0, 5}, Case{220, 190, 420, 290, 4 + 201 * 101},
                 Case{420, 290, 220, 190, 4 + 201 * 101}, Case{0, 0, 639, 479, 4 + 640 * 480},
                 Case{-100, -100, 100, 100, 4 + 201 * 201}, Case{0, 0, 65535, 0, 4 + 65536},
                 Case{0, 0, 65536, 0, 0},  // wider than the header can say
                 Case{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0}}) {
    EXPECT_EQ(g.imagesize(c.left, c.top, c.right, c.bottom), c.bytes)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

TEST_F(GraphicsTest, GetimageThenPutimageRestoresTheArea) {
  start();
  paint_pattern(g);
  auto before = snapshot();
  std::vector<std::uint8_t> saved(g.imagesize(220, 190, 420, 290));
  g.getimage(220, 190, 420, 290, saved.data());
  // Sizes are stored low byte first: 200 is the bytes 200 and 0.
  EXPECT_EQ(saved[0] | saved[1] << 8, 200);  // width - 1
  EXPECT_EQ(saved[2] | saved[3] << 8, 100);  // height - 1
  EXPECT_EQ(saved[4], at(220, 190));
  // Rows follow each other without padding, so the last pixel is at 4 + 201 * 100 + 200, the last
  // byte of the area.
  EXPECT_EQ(saved[4 + 201 * 100 + 200], at(420, 290));
  g.setcolor(0);
  g.setfillstyle(SOLID_FILL, 0);
  const std::int16_t dialog[] = {220, 190, 420, 190, 420, 290, 220, 290};
  g.fillpoly(4, dialog);
  g.putimage(220, 190, saved.data(), COPY_PUT);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(GraphicsTest, SavedAreasPartlyOffScreenComeBackWhereTheyWereTaken) {
  struct Case {
    int left, top, right, bottom;
  };
  for (Case c : {Case{-30, 100, 50, 150}, Case{600, 100, 700, 150}, Case{100, -20, 150, 30},
                 Case{100, 450, 150, 520}, Case{-10, -10, 650, 490}, Case{-300, -300, -200, -200},
                 Case{700, 10, 800, 20}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    start();
    paint_pattern(g);
    auto before = snapshot();
    const unsigned bytes = g.imagesize(c.left, c.top, c.right, c.bottom);
    const int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    // For columns -30 to 50 and rows 100 to 150 that is 4 + 81 * 51 = 4135 bytes: the part off the
    // screen is counted too.
    ASSERT_EQ(bytes, 4u + static_cast<unsigned>(w * h));
    // Guard bytes after the area catch a write past its end.
    std::vector<std::uint8_t> saved(bytes + 64, 0xEE);
    g.getimage(c.left, c.top, c.right, c.bottom, saved.data());
    for (unsigned i = bytes; i < saved.size(); ++i) ASSERT_EQ(saved[i], 0xEE);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        const int x = c.left + col, y = c.top + row;
        const bool on = x >= 0 && x < kScreenWidth && y >= 0 && y < g.height();
        ASSERT_EQ(saved[4 + static_cast<std::size_t>(row * w + col)], on ? at(x, y) : 0);
      }
    clear();
    g.putimage(c.left, c.top, saved.data(), COPY_PUT);
    for (int y = 0; y < kMaxScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool in_area = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        const bool on = y < g.height();
        // The pattern holds no 0, so a 0 inside the area would show a pixel not put back, and a
        // colour outside it a pixel put in the wrong place.
        ASSERT_EQ(at(x, y), in_area && on ? before[y * kScreenWidth + x] : 0) << x << "," << y;
      }
  }
}

TEST_F(GraphicsTest, PutimageAnywhereWritesOnlyTheScreen) {
  start(EGA, EGAHI);
  std::vector<std::uint8_t> image(4 + 50 * 40);
  image[0] = 49, image[2] = 39;
  for (std::size_t i = 4; i < image.size(); ++i) image[i] = 0xF3;  // high bits are dropped
  for (auto [left, top] :
       {Pixel{-25, -20}, Pixel{615, 330}, Pixel{-49, 100}, Pixel{639, 349}, Pixel{640, 100},
        Pixel{100, 350}, Pixel{INT_MIN, INT_MIN}, Pixel{INT_MAX, INT_MAX}, Pixel{-1000, 20}}) {
    SCOPED_TRACE(::testing::Message() << left << "," << top);
    clear();
    g.putimage(left, top, image.data(), COPY_PUT);
    PixelSet want;
    using i64 = std::int64_t;
    // Worked out in 64 bits, since INT_MAX + 40 does not fit an int. At (615, 330) the part left
    // over is columns 615 to 639 and rows 330 to 349, 500 pixels; at (640, 100) it is empty.
    for (i64 y = std::max<i64>(0, top); y < std::min<i64>(350, i64{top} + 40); ++y)
      for (i64 x = std::max<i64>(0, left); x < std::min<i64>(640, i64{left} + 50); ++x)
        want.insert({static_cast<int>(x), static_cast<int>(y)});
    EXPECT_EQ(drawn(), want);
    EXPECT_EQ(drawn_in(3), want);
  }
}

TEST_F(GraphicsTest, GetimageOfAnAreaTooLargeToSaveWritesNothing) {
  start();
  // The area is refused as a whole, header included, so even the first four bytes of the buffer
  // must keep their values.
  std::uint8_t guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(g.imagesize(0, 0, 100000, 10), 0u);
  g.getimage(0, 0, 100000, 10, guard);
  EXPECT_EQ(guard[0], 1);
  EXPECT_EQ(guard[7], 8);
}

// --- Clipping ------------------------------------------------------------------------------

// Lines crossing the screen from far away give exactly the on-screen part of the exact line.
TEST_F(GraphicsTest, FarLinesKeepTheirExactPixels) {
  start();
  g.setcolor(5);
  // The extent is 2^32 - 1 both ways, beyond an int, and the screen is a speck in the middle of
  // it. Equal extents make every step diagonal, so y = x there.
  g.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  PixelSet diagonal;
  for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
  EXPECT_EQ(drawn(), diagonal);

  // From x = -2^31 at y 10 to x = 2^31 - 1 at y 11: the exact line passes y 10.5 between
  // x = -1 and x = 0, so every screen column lies on row 11.
  clear();
  g.setcolor(5);
  g.line(INT_MIN, 10, INT_MAX, 11);
  PixelSet row11;
  for (int x = 0; x < 640; ++x) row11.insert({x, 11});
  EXPECT_EQ(drawn(), row11);

  // The same, steep: y = -2^31 at column 20 to y = 2^31 - 1 at column 21.
  clear();
  g.setcolor(5);
  g.line(20, INT_MIN, 21, INT_MAX);
  PixelSet column21;
  for (int y = 0; y < 480; ++y) column21.insert({21, y});
  EXPECT_EQ(drawn(), column21);

  // A line through the screen from far off matches the exact line at every pixel.
  clear();
  g.setcolor(5);
  const int x1 = -1'000'003, y1 = -699'986, x2 = 1'000'001, y2 = 699'777;
  g.line(x1, y1, x2, y2);
  PixelSet far = drawn();
  // The line is longer in x than in y, so it has one pixel per column: 639 - 148 + 1 = 492.
  EXPECT_EQ(far.size(), 492u);  // it crosses the screen from x 148 to 639
  for (auto [x, y] : far) {
    const double exact = y1 + static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1);
    EXPECT_LE(std::abs(y - exact), 0.5) << x << "," << y;
  }
}

TEST_F(GraphicsTest, NoCallWritesOutsideTheScreen) {
  // The corners sit at the limits of the 16-bit coordinates, so the first polygon encloses the
  // screen and its edges are off it. The second keeps its top edge at y 345 on the screen and
  // crosses the other three borders.
  const std::int16_t huge_poly[] = {-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767};
  const std::int16_t edge_poly[] = {-5, 345, 645, 345, 645, 360, -5, 360};
  struct Draw {
    const char* name;
    void (*draw)(Graphics&, const std::int16_t*, const std::int16_t*);
  };
  const Draw draws[] = {
      {"lines past every edge",
       [](Graphics& g, const std::int16_t*, const std::int16_t*) {
         g.line(-10, 5, 700, 5);
         g.line(5, -10, 5, 900);
         g.line(-100, -50, 800, 500);
         g.line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
         g.line(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
         // One pixel on the last corner of the screen and one just past it.
         g.line(639, 349, 640, 350);
         g.moveto(INT_MIN, 0);
         g.lineto(INT_MAX, 349);
       }},
      {"rectangles",
       [](Graphics& g, const std::int16_t*, const std::int16_t*) {
         g.rectangle(-10, -10, 650, 360);
         g.rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
         g.rectangle(600, 300, 700, 400);
       }},
      {"polygons",
       [](Graphics& g, const std::int16_t* huge, const std::int16_t* edge) {
         g.fillpoly(4, huge);
         g.fillpoly(4, edge);
         g.drawpoly(4, huge);
       }},
      {"ellipses",
       [](Graphics& g, const std::int16_t*, const std::int16_t*) {
         g.fillellipse(0, 0, 30, 30);
         g.fillellipse(639, 349, 30, 30);
         g.fillellipse(320, 175, INT_MAX, INT_MAX);
         // INT_MIN has no positive counterpart in an int, so turning the sign of such a radius
         // would overflow.
         g.fillellipse(320, 175, INT_MIN, INT_MIN);
         g.fillellipse(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
         g.fillellipse(-5000, 100, 10, 10);
         g.circle(320, 340, 100);
         g.circle(INT_MAX, INT_MAX, INT_MAX);
         g.circle(320, 175, INT_MIN);
       }},
      {"pixels",
       [](Graphics& g, const std::int16_t*, const std::int16_t*) {
         g.putpixel(-1, 0, 15);
         g.putpixel(640, 0, 15);
         g.putpixel(0, 350, 15);
         g.putpixel(0, -1, 15);
         g.putpixel(INT_MAX, INT_MAX, 15);
         // The one pixel of this group on the screen; without it drawn() would be empty and the
         // check after the call would fail.
         g.putpixel(639, 349, 15);
       }},
  };
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.name);
    start(EGA, EGAHI);
    g.setcolor(15);
    g.setfillstyle(SOLID_FILL, 9);
    d.draw(g, huge_poly, edge_poly);
    // drawn() reads the 480 rows of the store, so a write to rows 350 to 479 is seen here although
    // the mode does not show them.
    for (auto [x, y] : drawn()) ASSERT_LT(y, 350) << x << "," << y;
    EXPECT_FALSE(drawn().empty());
    EXPECT_EQ(g.getpixel(-1, 0), 0);
    EXPECT_EQ(g.getpixel(0, 350), 0);
    EXPECT_EQ(g.getpixel(INT_MIN, INT_MAX), 0);
  }
}

TEST_F(GraphicsTest, HugeEllipsesCoverTheScreenInsideTheirRim) {
  start();
  g.setcolor(15);
  g.setfillstyle(SOLID_FILL, 9);
  g.fillellipse(320, 240, INT_MAX, INT_MAX);
  EXPECT_EQ(drawn_in(9).size(), 640u * 480u);
  g.circle(320, 240, INT_MAX);
  EXPECT_TRUE(drawn_in(15).empty());  // its rim lies far off the screen
}

}  // namespace
}  // namespace kelvora::platform

namespace kelvora::platform {
namespace {

// A call that reaches past an edge of the 640 x 350 screen is counted, one that stays on it,
// up to its last row and column, is not.
TEST_F(GraphicsTest, CountsOperationsThatReachBeyondTheScreen) {
  // Room for a 10 x 10 area and its header, 104 bytes, exactly what the two getimage calls below
  // ask for.
  std::uint8_t area[4 + 10 * 10];
  struct Case {
    const char* name;
    void (*draw)(Graphics&, std::uint8_t*);
    bool off;
  };
  // The limits are tried from both sides: a disc of radius 5 at (5, 5) reaches row and column 0,
  // at (5, 4) it reaches row -1. The circle of radius 7 at y 345 is corrected to 6 rows and still
  // reaches 351, past the last row, 349.
  const Case cases[] = {
      {"line to the corner", [](Graphics& g, std::uint8_t*) { g.line(0, 0, 639, 349); }, false},
      {"line a row below", [](Graphics& g, std::uint8_t*) { g.line(0, 0, 10, 350); }, true},
      {"lineto left of it", [](Graphics& g, std::uint8_t*) { g.lineto(-1, 5); }, true},
      {"rectangle at the edges", [](Graphics& g, std::uint8_t*) { g.rectangle(0, 0, 639, 349); },
       false},
      {"rectangle a column over", [](Graphics& g, std::uint8_t*) { g.rectangle(0, 0, 640, 349); },
       true},
      {"disc touching the edge", [](Graphics& g, std::uint8_t*) { g.fillellipse(5, 5, 5, 5); },
       false},
      {"disc past the top", [](Graphics& g, std::uint8_t*) { g.fillellipse(5, 4, 5, 5); }, true},
      {"circle past the bottom", [](Graphics& g, std::uint8_t*) { g.circle(100, 345, 7); }, true},
      {"pixel below", [](Graphics& g, std::uint8_t*) { g.putpixel(0, 350, 1); }, true},
      {"area put back in place",
       [](Graphics& g, std::uint8_t* a) {
         g.getimage(630, 340, 639, 349, a);
         g.putimage(630, 340, a, COPY_PUT);
       },
       false},
      {"area put back too low",
       [](Graphics& g, std::uint8_t* a) {
         g.getimage(0, 0, 9, 9, a);
         g.putimage(0, 345, a, COPY_PUT);
       },
       true},
      {"text on the screen",
       [](Graphics& g, std::uint8_t*) {
         g.settextjustify(CENTER_TEXT, CENTER_TEXT);
         g.outtextxy(320, 175, "text");
       },
       false},
      {"text off the right", [](Graphics& g, std::uint8_t*) { g.outtextxy(636, 175, "text"); },
       true},
      {"text far below", [](Graphics& g, std::uint8_t*) { g.outtextxy(10, 5000, "text"); }, true},
  };
  for (const Case& c : cases) {
    start(EGA, EGAHI);
    g.registerbgifont(linked_small_font);
    g.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    // Taken after the mode start and the font set-up, so that only the call under test can raise
    // the count.
    const std::uint64_t before = g.off_screen_draws();
    c.draw(g, area);
    EXPECT_EQ(g.off_screen_draws() > before, c.off) << c.name;
  }
}

}  // namespace
}  // namespace kelvora::platform
