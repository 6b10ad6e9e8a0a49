// The marks' shapes, one a peg colour, and their drawing: each shape's polygons cut by every
// output row through its pixels' middles, filled between crossings by the even-odd rule.
#include "platform/peg_marks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/colors.h"
#include "platform/cursor.h"

namespace kelvora::platform {

namespace {

// cos(15 degrees x k) for k = 0..6; the rest of the circle by symmetry.
constexpr float kCosines[7] = {1.0f, 0.9659258f, 0.8660254f, 0.7071068f, 0.5f, 0.2588190f, 0.0f};

// `k` counts steps of 15 degrees and may be negative or past a full turn. The first line brings it
// into 0..23, and the quarters mirror the table: k = -5 becomes 19, which reads kCosines[5],
// 0.2588, the cosine of 285 degrees.
constexpr float cosine(int k) {
  k = (k % 24 + 24) % 24;
  if (k <= 6) return kCosines[k];
  if (k <= 12) return -kCosines[12 - k];
  if (k <= 18) return -kCosines[k - 12];
  return kCosines[24 - k];
}

// The cast cuts towards zero, so half is added away from zero first: -57.98 becomes -58.48, then
// -58. The result must fit a signed byte.
constexpr std::int8_t rounded(float value) {
  return static_cast<std::int8_t>(value < 0 ? value - 0.5f : value + 0.5f);
}

constexpr std::array<MarkVertex, 24> circle(int radius) {
  std::array<MarkVertex, 24> points{};
  // cosine(k - 6) is the sine, a quarter turn back. For radius 62, k = 1 gives (60, 16).
  for (int k = 0; k < 24; ++k)
    points[k] = {rounded(radius * cosine(k)), rounded(radius * cosine(k - 6))};
  return points;
}

constexpr std::array<MarkVertex, 4> box(std::int8_t w, std::int8_t h) {
  return {{{static_cast<std::int8_t>(-w), static_cast<std::int8_t>(-h)},
           {w, static_cast<std::int8_t>(-h)},
           {w, h},
           {static_cast<std::int8_t>(-w), h}}};
}

// A cross of two bars, `half_length` from the centre to a bar's end, `half_width` thick each
// way; turned by 45 degrees when `diagonal`.
constexpr std::array<MarkVertex, 12> cross(int half_length, int half_width, bool diagonal) {
  const int l = half_length, w = half_width;
  // The corners follow the outline in order, because mark_spans joins each point to the next and
  // the last to the first.
  const int corners[12][2] = {{-w, -l}, {w, -l}, {w, -w}, {l, -w}, {l, w},   {w, w},
                              {w, l},   {-w, l}, {-w, w}, {-l, w}, {-l, -w}, {-w, -w}};
  std::array<MarkVertex, 12> points{};
  for (int i = 0; i < 12; ++i) {
    const int x = corners[i][0], y = corners[i][1];
    // A turn by 45 degrees: the sine and cosine are both kCosines[3]. With lengths 66 and 16,
    // corner (-16, -66) becomes (35, -58).
    points[i] = diagonal
                    ? MarkVertex{rounded((x - y) * kCosines[3]), rounded((x + y) * kCosines[3])}
                    : MarkVertex{static_cast<std::int8_t>(x), static_cast<std::int8_t>(y)};
  }
  return points;
}

constexpr std::array<MarkVertex, 3> kTriangleUp = {{{0, -62}, {62, 48}, {-62, 48}}};
constexpr std::array<MarkVertex, 3> kTriangleDown = {{{-62, -48}, {62, -48}, {0, 62}}};
constexpr std::array<MarkVertex, 4> kDiamond = {{{0, -66}, {66, 0}, {0, 66}, {-66, 0}}};
constexpr auto kSquare = box(48, 48);
constexpr auto kUprightCross = cross(64, 16, false);
constexpr auto kDiagonalCross = cross(66, 16, true);
constexpr auto kRingOuter = circle(62);
constexpr auto kRingInner = circle(30);
constexpr auto kDot = circle(46);
constexpr auto kFrameOuter = box(56, 56);
constexpr auto kFrameInner = box(24, 24);
constexpr auto kBar = box(64, 18);

// These spans point into the vertex arrays above and own nothing, so the arrays must stay at
// namespace scope.
constexpr MarkPolygon kTriangleUpShape[] = {kTriangleUp};
constexpr MarkPolygon kTriangleDownShape[] = {kTriangleDown};
constexpr MarkPolygon kDiamondShape[] = {kDiamond};
constexpr MarkPolygon kSquareShape[] = {kSquare};
constexpr MarkPolygon kUprightCrossShape[] = {kUprightCross};
constexpr MarkPolygon kDiagonalCrossShape[] = {kDiagonalCross};
// The inner circle cuts the hole: a row through the centre crosses at -62, -30, 30 and 62, and is
// filled between the first two and the last two.
constexpr MarkPolygon kRingShape[] = {kRingOuter, kRingInner};
constexpr MarkPolygon kDotShape[] = {kDot};
constexpr MarkPolygon kFrameShape[] = {kFrameOuter, kFrameInner};
constexpr MarkPolygon kBarShape[] = {kBar};

// By colour number; a colour no peg has has no polygons.
constexpr std::array<MarkShape, 16> kShapes = [] {
  std::array<MarkShape, 16> shapes{};
  shapes[YELLOW] = {kTriangleUpShape, MarkInk::black};
  shapes[BLUE] = {kSquareShape, MarkInk::white};
  shapes[RED] = {kUprightCrossShape, MarkInk::white};
  shapes[BLACK] = {kRingShape, MarkInk::white};
  shapes[MAGENTA] = {kDiagonalCrossShape, MarkInk::white};
  shapes[WHITE] = {kDotShape, MarkInk::black};
  shapes[CYAN] = {kDiamondShape, MarkInk::black};
  shapes[GREEN] = {kTriangleDownShape, MarkInk::black};
  shapes[LIGHTMAGENTA] = {kFrameShape, MarkInk::black};  // a hollow square
  shapes[LIGHTGREEN] = {kBarShape, MarkInk::black};
  return shapes;
}();

// A mark in output pixels: its centre, and its radius each way (the screen's pixels need not
// be square in the output). The radii are a hair short, so that an edge that falls exactly on
// a pixel's middle leaves it out on both sides alike.
struct Placed {
  double x, y, rx, ry;
};

Placed placed(const PegMark& mark, const MarkView& view) {
  constexpr double kHair = 1 - 1e-7;
  const double sx = static_cast<double>(view.picture.w) / view.screen_width;
  const double sy = static_cast<double>(view.picture.h) / view.screen_height;
  // The centre is the middle of the mark's screen pixel, not its corner. On a 640 x 350 screen
  // shown at 1280 x 960, a radius of 10 becomes about 20 across and 27.4 down.
  const OutputPoint centre =
      output_point(view.picture, view.screen_width, view.screen_height, mark.x, mark.y);
  return {centre.x, centre.y, mark.radius * sx * kHair, mark.radius * sy * kHair};
}

}  // namespace

const MarkShape* mark_shape(int color) {
  // The range is tested before the cast, which would turn a negative colour into a huge index.
  if (color < 0 || color >= 16) return nullptr;
  const MarkShape& shape = kShapes[static_cast<std::size_t>(color)];
  return shape.polygons.empty() ? nullptr : &shape;
}

bool has_mark(int color) {
  // One bit per colour, folded at compile time from the same emptiness test as mark_shape, so the
  // two agree.
  constexpr std::uint16_t kMarked = [] {
    std::uint16_t colors = 0;
    for (std::size_t c = 0; c < kShapes.size(); ++c)
      if (!kShapes[c].polygons.empty()) colors |= static_cast<std::uint16_t>(1u << c);
    return colors;
  }();
  return color >= 0 && color < 16 && (kMarked >> color & 1u) != 0;
}

PixelRect mark_bounds(const PegMark& mark, const MarkView& view) {
  const Placed at = placed(mark, view);
  // Rounded outwards, with 1 added because the width counts both end columns: centre 100.5 and
  // radius 10 give columns 90 to 111, a width of 22. It takes the whole peg radius, so it is wider
  // than the shape.
  const int left = static_cast<int>(std::floor(at.x - at.rx)),
            top = static_cast<int>(std::floor(at.y - at.ry));
  return {left, top, static_cast<int>(std::ceil(at.x + at.rx)) - left + 1,
          static_cast<int>(std::ceil(at.y + at.ry)) - top + 1};
}

void mark_spans(std::span<const PegMark> marks, const MarkView& view, const PixelRect& clip,
                const MarkSpanSink& sink) {
  std::vector<double> crossings;
  for (const PegMark& mark : marks) {
    const MarkShape* shape = mark_shape(mark.color);
    // A radius of zero would make the division by `at.ry` below meaningless.
    if (shape == nullptr || mark.radius <= 0) continue;
    const PixelRect area = clipped(mark_bounds(mark, view), clip);
    if (area.empty()) continue;
    const Placed at = placed(mark, view);
    for (int y = area.y; y < area.y + area.h; ++y) {
      // The row's middle in peg radii from the centre: row 60 with centre 50.5 and radius 20 gives
      // 0.5.
      const double v = (y + 0.5 - at.y) / at.ry;
      crossings.clear();
      for (const MarkPolygon& polygon : shape->polygons)
        for (std::size_t i = 0; i < polygon.size(); ++i) {
          const MarkVertex& a = polygon[i];
          const MarkVertex& b = polygon[(i + 1) % polygon.size()];
          const double ay = a.y / kMarkUnit, by = b.y / kMarkUnit;
          // An edge counts when just one end lies at or above the row. A corner exactly on the row
          // is thus not counted twice where the outline passes through, level edges drop out
          // before the division by `by - ay`, and every closed polygon yields an even number of
          // crossings.
          if ((ay <= v) == (by <= v)) continue;
          // The share of the edge's height passed, applied to its width. From (0, -62) to (62, 48)
          // at v = -0.07 the share is 0.5, so u is 0.31.
          const double u = (a.x + (v - ay) * (b.x - a.x) / (by - ay)) / kMarkUnit;
          crossings.push_back(at.x + u * at.rx);
        }
      // The crossings of all the shape's polygons are sorted together; pairing them off is what
      // makes the even-odd rule.
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // The pixels whose middles lie from one crossing to the next.
        const int from = std::max(area.x, static_cast<int>(std::ceil(crossings[i] - 0.5)));
        // Both ends round alike, so runs that meet at a crossing neither overlap nor leave a gap.
        // Crossings 10.2 and 14.7 give columns 10 to 14, whose middles are 10.5 to 14.5.
        const int to =
            std::min(area.x + area.w, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)));
        if (from < to) sink(y, from, to, shape->ink);
      }
    }
  }
}

namespace {

// Must count just what kShapeTable writes below: a triangle's colour takes 2 + 1 + 6 = 9 numbers,
// a colour without a mark 2.
constexpr std::size_t shape_table_size() {
  std::size_t size = 0;
  for (const MarkShape& shape : kShapes) {
    size += 2;
    for (const MarkPolygon& polygon : shape.polygons) size += 1 + 2 * polygon.size();
  }
  return size;
}

constexpr std::array<std::int8_t, shape_table_size()> kShapeTable = [] {
  std::array<std::int8_t, shape_table_size()> table{};
  std::size_t next = 0;
  for (const MarkShape& shape : kShapes) {
    table[next++] = shape.ink == MarkInk::black ? 0 : 1;
    // Colours without a mark still write their ink and a zero count. Entries differ in length, so
    // a reader finds a colour by walking through those before it.
    table[next++] = static_cast<std::int8_t>(shape.polygons.size());
    for (const MarkPolygon& polygon : shape.polygons) {
      table[next++] = static_cast<std::int8_t>(polygon.size());
      for (const MarkVertex& p : polygon) {
        table[next++] = p.x;
        table[next++] = p.y;
      }
    }
  }
  return table;
}();

}  // namespace

std::span<const std::int8_t> mark_shape_table() {
  return kShapeTable;
}

void paint_marks(std::span<const PegMark> marks, const MarkView& view, const PixelRect& clip,
                 const MarkCanvas& canvas, std::optional<Point> cursor) {
  // Only the output pixels that show the cursor's screen pixels need a look at its picture.
  PixelRect arrow;
  if (cursor) {
    const double sx = static_cast<double>(view.picture.w) / view.screen_width;
    const double sy = static_cast<double>(view.picture.h) / view.screen_height;
    const int left = view.picture.x + static_cast<int>(std::floor(cursor->x * sx));
    const int top = view.picture.y + static_cast<int>(std::floor(cursor->y * sy));
    // A rectangle rounded outwards around the cursor. It may be too large, since under_cursor
    // decides each pixel, but one too small would let marks cover the arrow's edge.
    arrow = {
        left, top,
        static_cast<int>(std::ceil((cursor->x + kCursorWidth) * sx)) + 1 - (left - view.picture.x),
        static_cast<int>(std::ceil((cursor->y + kCursorHeight) * sy)) + 1 - (top - view.picture.y)};
  }
  // Maps the output pixel's middle back to a screen pixel and looks that up in the cursor's
  // picture. It reads `cursor`, so it may run only when one is given; `near_cursor` must be false
  // otherwise.
  auto under_cursor = [&](int x, int y) {
    const Point p =
        screen_point(view.picture, view.screen_width, view.screen_height, x + 0.5, y + 0.5);
    const int cx = p.x - cursor->x, cy = p.y - cursor->y;
    return cx >= 0 && cy >= 0 && cx < kCursorWidth && cy < kCursorHeight &&
           cursor_ink(cx, cy) != CursorInk::kClear;
  };
  mark_spans(marks, view, clip, [&](int y, int from, int to, MarkInk ink) {
    // `pixels` is the output's row 0, column 0, not the corner of `clip`. Nothing else bounds the
    // writes, so `clip` must lie within the buffer.
    std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
    const std::uint32_t pixel = ink == MarkInk::black ? canvas.black : canvas.white;
    // Tested once a run, so runs away from the arrow skip the lookup for each pixel.
    const bool near_cursor =
        y >= arrow.y && y < arrow.y + arrow.h && to > arrow.x && from < arrow.x + arrow.w;
    for (int x = from; x < to; ++x)
      if (!near_cursor || !under_cursor(x, y)) row[x] = pixel;
  });
}

}  // namespace kelvora::platform
