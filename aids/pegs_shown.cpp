// Finding the pegs the frame shows: a place holds a peg when its centre and four points
// around it, well inside the rim, show one and the same colour that has a mark. Text, an
// empty hole (the board's brown) or a grey panel never do.
#include "aids/pegs_shown.h"

#include <algorithm>
#include <utility>

#include "platform/peg_marks.h"
#include "rules/commands.h"
#include "screen/end_display.h"
#include "screen/layout.h"
#include "screen/panel.h"

namespace kelvora::aids {

namespace {

using platform::Frame;
using platform::PegMark;

class FramePixels {
 public:
  explicit FramePixels(const Frame& frame) : frame_(frame) {}
  // The colour at (x, y); -1 off the screen.
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return -1;
    return frame_.pixels[static_cast<std::size_t>(y) * frame_.width + x] & 15;
  }
  // The colour of a peg of `radius` at (x, y), or -1 when there is no such peg there.
  int peg(int x, int y, int radius) const {
    const int color = at(x, y);
    if (!platform::has_mark(color)) return -1;
    const int d = std::max(1, radius - 2);
    for (const auto& [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}})
      if (at(x + dx, y + dy) != color) return -1;
    return color;
  }

 private:
  const Frame& frame_;
};

}  // namespace

std::span<const PegMark> PegsShown::of(const Context& c, const Frame& frame) {
  // Before the layout is made there is no board to look at.
  if (frame.screen != platform::ShownScreen::graphics || frame.pixels == nullptr ||
      c.layout.peg_radius <= 0) {
    version_.reset();
    count_ = 0;
    return {};
  }
  // The picture's version covers its pixels; a dialog opens or closes with pixels of its own.
  if (version_ == frame.picture_version && dialog_open_ == c.open_dialog.has_value())
    return {pegs_.data(), count_};
  version_ = frame.picture_version;
  dialog_open_ = c.open_dialog.has_value();
  count_ = 0;

  const FramePixels pixels(frame);
  auto look = [&](int x, int y, int radius) {
    const ButtonRect* box = c.open_dialog ? &c.open_dialog->layout.box : nullptr;
    if (box != nullptr && x + radius >= box->left() && x - radius <= box->right() &&
        y + radius >= box->top() && y - radius <= box->bottom())
      return;
    if (const int color = pixels.peg(x, y, radius); color >= 0 && count_ < pegs_.size())
      pegs_[count_++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         static_cast<std::int16_t>(radius), static_cast<std::uint8_t>(color)};
  };
  const Layout& l = c.layout;
  const GameState& s = c.state;
  // The selected palette disc is shown larger, and so is its mark.
  const int y = palette_disc_y(c);
  for (int i = 0; i < std::min<int>(s.color_count, static_cast<int>(s.palette.size())); ++i) {
    const int x = palette_disc_x(c, i);
    const bool larger =
        pixels.at(x, y - (kMarkedDiscRadius - 2)) == s.palette[static_cast<std::size_t>(i)];
    look(x, y, larger ? kMarkedDiscRadius : kPaletteDiscRadius);
  }
  for (int p = 0; p < s.column_count; ++p) {
    for (int line = 1; line <= s.line_count; ++line)
      look(guess_peg_x(l, p), line_y(l, line), l.peg_radius);
    look(secret_peg_x(l, p), static_cast<int>(l.secret_row_y), kSecretPegRadius);
    look(reveal_peg_x(c, p), reveal_peg_y(c), kRevealPegRadius);
  }
  return {pegs_.data(), count_};
}

}  // namespace kelvora::aids
