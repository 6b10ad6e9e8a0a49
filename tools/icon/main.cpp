// drawicon: draws the program's icon with the program's own graphics library and board
// routines: the board of a 640 x 480 screen with three pegs a line (the largest pegs it
// draws), pegs in the first two lines, and the board's top right corner cut out and written
// as a PNG at each size asked for.
// Usage: drawicon PREFIX SIZE... writes PREFIX-SIZE.png, SIZE x SIZE pixels, for each SIZE.
#include <array>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/font.h"
#include "platform/hosts/headless_host.h"
#include "platform/pc.h"
#include "platform/png/png_file.h"
#include "records/context.h"
#include "screen/board.h"
#include "screen/layout.h"
#include "tools/icon/resample.h"
#include "tools/replace_file.h"

namespace {

using namespace kelvora;
using namespace kelvora::platform;

// The corner cut out: the square whose top right pixel is the board's top right corner.
constexpr int kCutSize = 128;

// The pegs of the first two lines, as indexes into the palette; the corner shows the last two
// of each line: yellow and red above green and blue.
constexpr int kColumns = 3;
constexpr std::array<std::array<std::size_t, kColumns>, 2> kLines = {{{1, 0, 2}, {0, 7, 1}}};

IndexedImage draw_corner() {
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

  IndexedImage corner;
  corner.width = corner.height = kCutSize;
  const int left = c.layout.board_right - kCutSize + 1, top = c.layout.board_top;
  for (int y = top; y < top + kCutSize; ++y)
    for (int x = left; x < left + kCutSize; ++x)
      corner.pixels.push_back(static_cast<std::uint8_t>(gr.getpixel(x, y)));
  return corner;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: drawicon PREFIX SIZE...\n";
    return 2;
  }
  try {
    const IndexedImage corner = draw_corner();
    for (int i = 2; i < argc; ++i) {
      const int size = std::stoi(argv[i]);
      if (size <= 0 || size > 1024) throw std::runtime_error(std::string("bad size ") + argv[i]);
      const std::string path = std::string(argv[1]) + "-" + argv[i] + ".png";
      kelvora::tools::replace_file<std::runtime_error>(path, [&](const std::string& partial) {
        write_png(partial, icon::resample(corner, size));
        return true;
      });
    }
  } catch (const std::exception& e) {
    std::cerr << "drawicon: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
