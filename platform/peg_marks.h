// Marks beyond colour: each peg colour has a shape of its own, drawn in black or white over
// the peg, so that a player who cannot tell two colours apart tells them by their marks. The
// marks lie over the picture as a host shows it, drawn at the output's own resolution; they
// are never part of the framebuffer, so the program never reads them back.
//
// A shape is a few polygons filled by the even-odd rule (a ring is two circles), in the peg's
// own units: (0, 0) is its centre and 100 its radius, y downwards. Every shape stays within 70
// of the centre, inside the peg's rim.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/frame.h"
#include "platform/picture_rect.h"
#include "platform/sharp_scaler.h"

namespace kelvora::platform {

// In hundredths of the peg's radius.
struct MarkVertex {
  std::int8_t x = 0, y = 0;
};
inline constexpr double kMarkUnit = 100;
using MarkPolygon = std::span<const MarkVertex>;

enum class MarkInk : std::uint8_t { black, white };

struct MarkShape {
  std::span<const MarkPolygon> polygons;
  MarkInk ink = MarkInk::black;
};

// The shape of a peg colour's mark; nullptr for a colour no peg has.
const MarkShape* mark_shape(int color);
// Whether a peg colour has a mark: the colours of the palette.
bool has_mark(int color);

// Where the marks land: a screen_width x screen_height screen shown in `picture`, in output
// pixels, as picture_rect.h maps them.
struct MarkView {
  PictureRect picture;
  int screen_width = kScreenWidth;
  int screen_height = kMaxScreenHeight;
};

// A 32-bit output buffer to draw marks in, and the two inks as its pixels.
struct MarkCanvas {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  std::uint32_t black = 0, white = 0;
};

// The output rectangle a mark may touch.
PixelRect mark_bounds(const PegMark& mark, const MarkView& view);

// The output pixels the marks ink, inside `clip`, as runs along a row: row y, columns from
// `from` up to `to`. A pixel is inked when its middle lies inside the shape, so edges stay
// hard at every scale.
using MarkSpanSink = std::function<void(int y, int from, int to, MarkInk ink)>;
void mark_spans(std::span<const PegMark> marks, const MarkView& view, const PixelRect& clip,
                const MarkSpanSink& sink);

// Every colour's shape as one run of numbers, for a host whose canvas fills paths itself: for
// each colour number from 0 to 15 its ink (0 black, 1 white) and its number of polygons, then
// for each polygon its number of points and their x and y, as MarkVertex holds them.
std::span<const std::int8_t> mark_shape_table();

// Draws the marks into `canvas`, only inside `clip`. With `cursor` (a screen position), the pixels
// that show the arrow cursor there keep what they have: the cursor stays above the marks.
void paint_marks(std::span<const PegMark> marks, const MarkView& view, const PixelRect& clip,
                 const MarkCanvas& canvas, std::optional<Point> cursor = std::nullopt);

}  // namespace kelvora::platform
