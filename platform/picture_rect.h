// Where a host shows the screen in an output area: the largest 4:3 rectangle, centred, with
// black bars around it, scaled sharp: enlarged by the largest whole multiple that fits without
// smoothing, then smoothed to the final size, so whole multiples stay exact and rows stay even
// at any other size. Also the mapping of output pixels to screen pixels and back.
#pragma once

#include <algorithm>
#include <cmath>

namespace kelvora::platform {

struct PictureRect {
  int x = 0, y = 0, w = 1, h = 1;
  bool operator==(const PictureRect&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The picture in an output of width x height pixels: never empty.
constexpr PictureRect picture_rect(int width, int height) {
  int w = width, h = width * 3 / 4;
  if (h > height) h = height, w = height * 4 / 3;
  return {(width - w) / 2, (height - h) / 2, std::max(w, 1), std::max(h, 1)};
}

// The whole multiples of a screen_width x screen_height screen that fit in the picture, each
// way: the size of the unsmoothed enlargement is the screen's times these.
constexpr Point whole_multiples(const PictureRect& picture, int screen_width, int screen_height) {
  return {std::max(1, picture.w / screen_width), std::max(1, picture.h / screen_height)};
}

// A position in the output, in pixels, fractions included.
struct OutputPoint {
  double x = 0, y = 0;
};

// The screen pixel under output position (x, y), clamped to the screen.
inline Point screen_point(const PictureRect& picture, int screen_width, int screen_height, double x,
                          double y) {
  int sx = static_cast<int>(std::floor((x - picture.x) * screen_width / picture.w));
  int sy = static_cast<int>(std::floor((y - picture.y) * screen_height / picture.h));
  return {std::clamp(sx, 0, screen_width - 1), std::clamp(sy, 0, screen_height - 1)};
}

// The output position of the middle of screen pixel (x, y).
constexpr OutputPoint output_point(const PictureRect& picture, int screen_width, int screen_height,
                                   int x, int y) {
  return {picture.x + (x + 0.5) * picture.w / screen_width,
          picture.y + (y + 0.5) * picture.h / screen_height};
}

}  // namespace kelvora::platform
