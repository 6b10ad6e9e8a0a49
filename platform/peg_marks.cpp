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

constexpr float cosine(int k) {
  k = (k % 24 + 24) % 24;
  if (k <= 6) return kCosines[k];
  if (k <= 12) return -kCosines[12 - k];
  if (k <= 18) return -kCosines[k - 12];
  return kCosines[24 - k];
}

constexpr std::array<MarkVertex, 24> circle(float radius) {
  std::array<MarkVertex, 24> points{};
  for (int k = 0; k < 24; ++k) points[k] = {radius * cosine(k), radius * cosine(k - 6)};
  return points;
}

constexpr std::array<MarkVertex, 4> box(float half_width, float half_height) {
  return {{{-half_width, -half_height},
           {half_width, -half_height},
           {half_width, half_height},
           {-half_width, half_height}}};
}

// A cross of two bars, `half_length` from the centre to a bar's end, `half_width` thick each
// way; turned by 45 degrees when `diagonal`.
constexpr std::array<MarkVertex, 12> cross(float half_length, float half_width, bool diagonal) {
  const float l = half_length, w = half_width, c = kCosines[3];
  std::array<MarkVertex, 12> points = {{{-w, -l},
                                        {w, -l},
                                        {w, -w},
                                        {l, -w},
                                        {l, w},
                                        {w, w},
                                        {w, l},
                                        {-w, l},
                                        {-w, w},
                                        {-l, w},
                                        {-l, -w},
                                        {-w, -w}}};
  if (diagonal)
    for (MarkVertex& p : points) p = {(p.x - p.y) * c, (p.x + p.y) * c};
  return points;
}

constexpr std::array<MarkVertex, 3> kTriangleUp = {
    {{0.0f, -0.62f}, {0.62f, 0.48f}, {-0.62f, 0.48f}}};
constexpr std::array<MarkVertex, 3> kTriangleDown = {
    {{-0.62f, -0.48f}, {0.62f, -0.48f}, {0.0f, 0.62f}}};
constexpr std::array<MarkVertex, 4> kDiamond = {
    {{0.0f, -0.66f}, {0.66f, 0.0f}, {0.0f, 0.66f}, {-0.66f, 0.0f}}};
constexpr auto kSquare = box(0.48f, 0.48f);
constexpr auto kUprightCross = cross(0.64f, 0.16f, false);
constexpr auto kDiagonalCross = cross(0.66f, 0.16f, true);
constexpr auto kRingOuter = circle(0.62f);
constexpr auto kRingInner = circle(0.3f);
constexpr auto kDot = circle(0.46f);
constexpr auto kFrameOuter = box(0.56f, 0.56f);
constexpr auto kFrameInner = box(0.24f, 0.24f);
constexpr auto kBar = box(0.64f, 0.18f);

constexpr MarkPolygon kTriangleUpShape[] = {kTriangleUp};
constexpr MarkPolygon kTriangleDownShape[] = {kTriangleDown};
constexpr MarkPolygon kDiamondShape[] = {kDiamond};
constexpr MarkPolygon kSquareShape[] = {kSquare};
constexpr MarkPolygon kUprightCrossShape[] = {kUprightCross};
constexpr MarkPolygon kDiagonalCrossShape[] = {kDiagonalCross};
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
  const OutputPoint centre =
      output_point(view.picture, view.screen_width, view.screen_height, mark.x, mark.y);
  return {centre.x, centre.y, mark.radius * sx * kHair, mark.radius * sy * kHair};
}

}  // namespace

const MarkShape* mark_shape(int color) {
  if (color < 0 || color >= 16) return nullptr;
  const MarkShape& shape = kShapes[static_cast<std::size_t>(color)];
  return shape.polygons.empty() ? nullptr : &shape;
}

PixelRect mark_bounds(const PegMark& mark, const MarkView& view) {
  const Placed at = placed(mark, view);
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
    if (shape == nullptr || mark.radius <= 0) continue;
    const PixelRect area = clipped(mark_bounds(mark, view), clip);
    if (area.empty()) continue;
    const Placed at = placed(mark, view);
    for (int y = area.y; y < area.y + area.h; ++y) {
      const double v = (y + 0.5 - at.y) / at.ry;
      crossings.clear();
      for (const MarkPolygon& polygon : shape->polygons)
        for (std::size_t i = 0; i < polygon.size(); ++i) {
          const MarkVertex& a = polygon[i];
          const MarkVertex& b = polygon[(i + 1) % polygon.size()];
          if ((a.y <= v) == (b.y <= v)) continue;
          const double u = a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y);
          crossings.push_back(at.x + u * at.rx);
        }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // The pixels whose middles lie from one crossing to the next.
        const int from = std::max(area.x, static_cast<int>(std::ceil(crossings[i] - 0.5)));
        const int to =
            std::min(area.x + area.w, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)));
        if (from < to) sink(y, from, to, shape->ink);
      }
    }
  }
}

std::vector<float> mark_outlines(std::span<const PegMark> marks) {
  std::vector<float> out;
  for (const PegMark& mark : marks) {
    const MarkShape* shape = mark_shape(mark.color);
    if (shape == nullptr) continue;
    out.push_back(shape->ink == MarkInk::black ? 0.0f : 1.0f);
    out.push_back(static_cast<float>(shape->polygons.size()));
    const float x = mark.x + 0.5f, y = mark.y + 0.5f, r = mark.radius;
    for (const MarkPolygon& polygon : shape->polygons) {
      out.push_back(static_cast<float>(polygon.size()));
      for (const MarkVertex& p : polygon) {
        out.push_back(x + p.x * r);
        out.push_back(y + p.y * r);
      }
    }
  }
  return out;
}

void paint_marks(std::span<const PegMark> marks, const MarkView& view, const PixelRect& clip,
                 const MarkCanvas& canvas, std::optional<Point> cursor) {
  auto under_cursor = [&](int x, int y) {
    const Point p =
        screen_point(view.picture, view.screen_width, view.screen_height, x + 0.5, y + 0.5);
    const int cx = p.x - cursor->x, cy = p.y - cursor->y;
    return cx >= 0 && cy >= 0 && cx < kCursorWidth && cy < kCursorHeight &&
           cursor_ink(cx, cy) != CursorInk::kClear;
  };
  mark_spans(marks, view, clip, [&](int y, int from, int to, MarkInk ink) {
    std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
    const std::uint32_t pixel = ink == MarkInk::black ? canvas.black : canvas.white;
    for (int x = from; x < to; ++x)
      if (!cursor || !under_cursor(x, y)) row[x] = pixel;
  });
}

}  // namespace kelvora::platform
