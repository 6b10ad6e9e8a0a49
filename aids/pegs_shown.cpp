// Finding the pegs the frame shows: a place holds a peg when its centre and four points
// around it, well inside the rim, show one and the same colour that has a mark. Text, an
// empty hole (the board's brown) or a grey panel never do.
#include "aids/pegs_shown.h"

#include <algorithm>
#include <utility>

#include "aids/places.h"
#include "platform/peg_marks.h"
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
    if (platform::mark_shape(color) == nullptr) return -1;
    const int d = std::max(1, radius - 2);
    for (const auto& [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}})
      if (at(x + dx, y + dy) != color) return -1;
    return color;
  }

 private:
  const Frame& frame_;
};

bool covers(const ButtonRect& box, const places::Peg& peg) {
  return peg.centre.x + peg.radius >= box.left() && peg.centre.x - peg.radius <= box.right() &&
         peg.centre.y + peg.radius >= box.top() && peg.centre.y - peg.radius <= box.bottom();
}

}  // namespace

std::span<const PegMark> PegsShown::of(const Context& c, const Frame& frame) {
  // Before the layout is made there is no board to look at.
  if (frame.screen != platform::ShownScreen::graphics || frame.pixels == nullptr ||
      c.layout.peg_radius <= 0) {
    version_.reset();
    pegs_.clear();
    return {};
  }
  // The frame's version covers its pixels; a dialog opens or closes with pixels of its own.
  if (version_ == frame.version && dialog_open_ == c.open_dialog.has_value()) return pegs_;
  version_ = frame.version;
  dialog_open_ = c.open_dialog.has_value();
  pegs_.clear();

  const FramePixels pixels(frame);
  auto add = [&](const places::Peg& place, int radius) {
    if (c.open_dialog && covers(c.open_dialog->layout.box, place)) return;
    const int color = pixels.peg(place.centre.x, place.centre.y, place.radius);
    if (color < 0) return;
    pegs_.push_back({static_cast<std::int16_t>(place.centre.x),
                     static_cast<std::int16_t>(place.centre.y), static_cast<std::int16_t>(radius),
                     static_cast<std::uint8_t>(color)});
  };
  for (const places::PaletteDisc& disc : places::palette_discs(c)) {
    // The selected disc is shown larger, and so is its mark.
    const places::Peg& at = disc.peg;
    const bool larger = pixels.at(at.centre.x, at.centre.y - (kMarkedDiscRadius - 2)) == disc.color;
    add(at, larger ? kMarkedDiscRadius : at.radius);
  }
  for (int line = 1; line <= c.state.line_count; ++line)
    for (const places::Peg& peg : places::guess_pegs(c, line)) add(peg, peg.radius);
  for (const places::Peg& peg : places::secret_pegs(c)) add(peg, peg.radius);
  for (const places::Peg& peg : places::reveal_pegs(c)) add(peg, peg.radius);
  return pegs_;
}

}  // namespace kelvora::aids
