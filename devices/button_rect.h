// ButtonRect: a push button's closed five-point outline, top-left, top-right, bottom-right,
// bottom-left and top-left again; its bounds are read from the points.
#pragma once

#include <array>
#include <cstdint>

namespace kelvora {

struct ButtonRect {
  std::array<std::int16_t, 10> points{};

  static ButtonRect from_bounds(int left, int top, int right, int bottom) {
    auto l = static_cast<std::int16_t>(left), t = static_cast<std::int16_t>(top);
    auto r = static_cast<std::int16_t>(right), b = static_cast<std::int16_t>(bottom);
    return ButtonRect{{l, t, r, t, r, b, l, b, l, t}};
  }
  int left() const { return points[0]; }
  int top() const { return points[1]; }
  int right() const { return points[2]; }
  int bottom() const { return points[5]; }
  // The same button: the other points follow from the bounds.
  bool operator==(const ButtonRect& o) const {
    return left() == o.left() && top() == o.top() && right() == o.right() && bottom() == o.bottom();
  }
  // Strictly inside the outline: a point on it is outside.
  bool strictly_inside(int x, int y) const {
    return left() < x && x < right() && top() < y && y < bottom();
  }
};

}  // namespace kelvora
