// The marks' shapes, one a peg colour, and their drawing: each shape's polygons cut by every
// output row through its pixels' middles, filled between crossings by the even-odd rule.
#include "platform/peg_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/colors.h"
#include "platform/cursor.h"

namespace kelvora::platform {

namespace {

MarkPolygon circle(float radius) {
  constexpr int kSides = 24;
  MarkPolygon points;
  for (int i = 0; i < kSides; ++i) {
    const double angle = 2 * std::numbers::pi * i / kSides;
    points.push_back({static_cast<float>(radius * std::cos(angle)),
                      static_cast<float>(radius * std::sin(angle))});
  }
  return points;
}

MarkPolygon box(float half_width, float half_height) {
  return {{-half_width, -half_height},
          {half_width, -half_height},
          {half_width, half_height},
          {-half_width, half_height}};
}

// A cross of two bars, `half_length` from the centre to a bar's end, `half_width` thick each
// way, turned by `angle` (radians, clockwise as y points down).
MarkPolygon cross(float half_length, float half_width, double angle) {
  const float l = half_length, w = half_width;
  const MarkPolygon upright = {{-w, -l}, {w, -l}, {w, -w}, {l, -w}, {l, w},   {w, w},
                               {w, l},   {-w, l}, {-w, w}, {-l, w}, {-l, -w}, {-w, -w}};
  MarkPolygon turned;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const MarkVertex& p : upright)
    turned.push_back(
        {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)});
  return turned;
}

MarkShape shape_for(int color) {
  constexpr double kDiagonal = std::numbers::pi / 4;
  switch (color) {
    case YELLOW:  // a triangle pointing up
      return {{{{0.0f, -0.62f}, {0.62f, 0.48f}, {-0.62f, 0.48f}}}, MarkInk::black};
    case BLUE:  // a square
      return {{box(0.48f, 0.48f)}, MarkInk::white};
    case RED:  // an upright cross
      return {{cross(0.64f, 0.16f, 0)}, MarkInk::white};
    case BLACK:  // a ring
      return {{circle(0.62f), circle(0.3f)}, MarkInk::white};
    case MAGENTA:  // a diagonal cross
      return {{cross(0.66f, 0.16f, kDiagonal)}, MarkInk::white};
    case WHITE:  // a dot
      return {{circle(0.46f)}, MarkInk::black};
    case CYAN:  // a diamond
      return {{{{0.0f, -0.66f}, {0.66f, 0.0f}, {0.0f, 0.66f}, {-0.66f, 0.0f}}}, MarkInk::black};
    case GREEN:  // a triangle pointing down
      return {{{{-0.62f, -0.48f}, {0.62f, -0.48f}, {0.0f, 0.62f}}}, MarkInk::black};
    case LIGHTMAGENTA:  // a hollow square
      return {{box(0.56f, 0.56f), box(0.24f, 0.24f)}, MarkInk::black};
    case LIGHTGREEN:  // a bar across
      return {{box(0.64f, 0.18f)}, MarkInk::black};
    default:
      return {};
  }
}

const std::array<MarkShape, 16> kShapes = [] {
  std::array<MarkShape, 16> shapes;
  for (int color = 0; color < 16; ++color)
    shapes[static_cast<std::size_t>(color)] = shape_for(color);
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
