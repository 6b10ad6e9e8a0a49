#include "tools/icon/paint.h"

#include <array>
#include <sstream>
#include <stdexcept>

#include "platform/font.h"
#include "platform/hosts/headless_host.h"
#include "platform/pc.h"
#include "records/context.h"
#include "screen/board.h"
#include "screen/layout.h"

namespace kelvora::icon {

namespace {

using namespace kelvora::platform;

// The pegs of the first two lines, as indexes into the palette; the icon shows the last two
// of each line: yellow and red above green and blue.
constexpr int kColumns = 3;
constexpr std::array<std::array<std::size_t, kColumns>, 2> kLines = {{{1, 0, 2}, {0, 7, 1}}};
// How deep the board's edge is drawn: its outline and the two rectangles inside it.
constexpr int kEdgeDepth = 4;

}  // namespace

IndexedImage icon_picture() {
  std::istringstream in;
  std::ostringstream out, err;
  HeadlessHost host({}, in, out, err);
  Pc pc(host);
  Context c(pc);
  Graphics& gr = c.gr;
  gr.registerbgidriver(linked_egavga_driver);
  gr.registerbgifont(linked_triplex_font);
  gr.registerbgifont(linked_small_font);
  int driver = DETECT, mode = 0;
  gr.initgraph(driver, mode, "");
  if (gr.graphresult() != grOk) throw std::runtime_error("the graphics screen did not start");

  // The board of a 640 x 480 screen with three pegs a line, the largest pegs it draws.
  GameState& s = c.state;
  s.line_count = 8;
  s.column_count = kColumns;
  s.color_count = 8;
  compute_layout(c);
  gr.setcolor(BLACK);
  draw_board(c);
  clear_all_pegs(c);
  for (std::size_t line = 0; line < kLines.size(); ++line) {
    s.current_line = static_cast<std::int16_t>(line + 1);
    for (s.column_index = 0; s.column_index < kColumns; ++s.column_index)
      draw_guess_peg(c, s.palette[kLines[line][static_cast<std::size_t>(s.column_index)]]);
  }
  const Layout& l = c.layout;

  // The square starts as the board's edge seen from its top, ring by ring, around the board.
  IndexedImage picture;
  picture.width = picture.height = kPictureSide;
  picture.pixels.assign(static_cast<std::size_t>(kPictureSide) * kPictureSide, kBoardColor);
  auto at = [&](int x, int y) -> std::uint8_t& {
    return picture.pixels[static_cast<std::size_t>(y) * kPictureSide + x];
  };
  const int edge_x = (l.board_left + l.board_right) / 2;
  for (int ring = 0; ring < kEdgeDepth; ++ring) {
    const auto color = static_cast<std::uint8_t>(gr.getpixel(edge_x, l.board_top + ring));
    const int last = kPictureSide - 1 - ring;
    for (int i = ring; i <= last; ++i)
      at(i, ring) = at(i, last) = at(ring, i) = at(last, i) = color;
  }

  // The four pegs, their bounding square copied into the middle.
  const int r = l.peg_radius;
  const int left = guess_peg_x(l, 1) - r, right = guess_peg_x(l, 2) + r;
  const int top = line_y(l, 1) - r, bottom = line_y(l, 2) + r;
  const int at_x = (kPictureSide - (right - left + 1)) / 2;
  const int at_y = (kPictureSide - (bottom - top + 1)) / 2;
  if (at_x < kEdgeDepth || at_y < kEdgeDepth)
    throw std::runtime_error("the pegs do not fit inside the icon's edge");
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      at(at_x + x - left, at_y + y - top) = static_cast<std::uint8_t>(gr.getpixel(x, y));
  return picture;
}

}  // namespace kelvora::icon
