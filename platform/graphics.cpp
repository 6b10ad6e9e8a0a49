// The graphics library's drawing core: registration, the start of graphics mode, lines,
// outlines, fills, ellipses and saved areas on the 16-colour framebuffer. Text lives in
// graphics_text.cpp.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/host.h"

namespace kelvora::platform {

namespace {

constexpr std::uint32_t kDriverMagic = 0x4B475244;  // "KGRD"

constexpr std::uint32_t driver_checksum(const DriverImage& d) {
  return d.magic ^ (static_cast<std::uint32_t>(d.mode_count) << 8) ^
         (static_cast<std::uint32_t>(d.heights[0]) << 12) ^
         (static_cast<std::uint32_t>(d.heights[1]) << 20);
}

constexpr DriverImage make_driver() {
  DriverImage d{kDriverMagic, 2, {350, 480}, 0};
  d.checksum = driver_checksum(d);
  return d;
}

// Half-widths of the rows of an ellipse with radii rx, ry: row dy (|dy| <= ry) covers
// x - w .. x + w. Radii are widened by half a pixel so that the poles are not single points
// and the extreme rows and columns are exactly x +- rx and y +- ry.
void ellipse_rows(int rx, int ry, std::vector<int>& half_width) {
  half_width.assign(static_cast<std::size_t>(2 * ry + 1), 0);
  double ax = rx + 0.5, ay = ry + 0.5;
  for (int dy = 0; dy <= ry; ++dy) {
    double t = 1.0 - (dy / ay) * (dy / ay);
    int w = std::min(rx, static_cast<int>(std::floor(ax * std::sqrt(t))));
    half_width[static_cast<std::size_t>(ry + dy)] = w;
    half_width[static_cast<std::size_t>(ry - dy)] = w;
  }
}

}  // namespace

const DriverImage linked_egavga_driver = make_driver();

int Graphics::registerbgidriver(const DriverImage& driver) {
  bool sound = driver.magic == kDriverMagic && driver.mode_count == 2 && driver.heights[0] == 350 &&
               driver.heights[1] == 480 && driver.checksum == driver_checksum(driver);
  driver_registered_ = sound;
  result_ = sound ? grOk : grInvalidDriver;
  return sound ? EGA : grInvalidDriver;
}

void Graphics::initgraph(int& driver, int& mode, const char* /*path*/) {
  if (!driver_registered_) {
    result_ = grInvalidDriver;
    return;
  }
  if (driver == DETECT) {
    driver = VGA;
    mode = VGAHI;
  }
  int height = 0;
  if (driver == VGA && mode == VGAHI) height = 480;
  if ((driver == EGA || driver == VGA) && mode == EGAHI) height = 350;
  if (height == 0) {
    result_ = grInvalidMode;
    return;
  }
  if (!host_.open_display(kScreenWidth, height)) {
    result_ = grNotDetected;
    return;
  }
  height_ = height;
  active_ = true;
  pixels_.fill(0);
  palette_ = kStandardPalette;
  color_ = 15;
  fill_pattern_ = SOLID_FILL;
  fill_color_ = 15;
  cp_x_ = cp_y_ = 0;
  font_ = DEFAULT_FONT;
  text_size_ = 1;
  justify_h_ = LEFT_TEXT;
  justify_v_ = TOP_TEXT;
  ++version_;
  result_ = grOk;
}

void Graphics::closegraph() {
  if (!active_) return;
  active_ = false;
  host_.close_display();
}

int Graphics::graphresult() {
  int result = result_;
  result_ = grOk;
  return result;
}

void Graphics::setbkcolor(int color) {
  palette_[0] = kStandardPalette[static_cast<std::size_t>(color & 15)];
  ++version_;
}

void Graphics::setfillstyle(int pattern, int color) {
  fill_pattern_ = pattern;
  fill_color_ = color;
}

void Graphics::span(int y, int x1, int x2, int color) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  if (x1 > x2) return;
  std::memset(&pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x1)],
              color & 15, static_cast<std::size_t>(x2 - x1 + 1));
}

void Graphics::draw_line(int x1, int y1, int x2, int y2, int color) {
  if (y1 == y2) return span(y1, std::min(x1, x2), std::max(x1, x2), color);
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void Graphics::lineto(int x, int y) {
  ++version_;
  draw_line(cp_x_, cp_y_, x, y, color_);
  cp_x_ = x;
  cp_y_ = y;
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  ++version_;
  draw_line(x1, y1, x2, y2, color_);
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
  ++version_;
  draw_line(left, top, right, top, color_);
  draw_line(right, top, right, bottom, color_);
  draw_line(right, bottom, left, bottom, color_);
  draw_line(left, bottom, left, top, color_);
}

void Graphics::drawpoly(int count, const std::int16_t* points) {
  ++version_;
  for (int i = 0; i + 1 < count; ++i)
    draw_line(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3], color_);
}

void Graphics::fillpoly(int count, const std::int16_t* points) {
  ++version_;
  if (count < 2) return;
  int fill = fill_pattern_ == EMPTY_FILL ? 0 : fill_color_;
  int top = points[1], bottom = points[1];
  for (int i = 1; i < count; ++i) {
    top = std::min<int>(top, points[2 * i + 1]);
    bottom = std::max<int>(bottom, points[2 * i + 1]);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  // Even-odd scanline fill through the pixel rows; the outline below covers the edges.
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      int j = (i + 1) % count;
      double ax = points[2 * i], ay = points[2 * i + 1];
      double bx = points[2 * j], by = points[2 * j + 1];
      if (ay == by) continue;
      if ((y >= std::min(ay, by)) && (y < std::max(ay, by)))
        crossings.push_back(ax + (y - ay) * (bx - ax) / (by - ay));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      span(y, static_cast<int>(std::ceil(crossings[k])),
           static_cast<int>(std::floor(crossings[k + 1])), fill);
  }
  for (int i = 0; i < count; ++i) {
    int j = (i + 1) % count;
    draw_line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], color_);
  }
}

void Graphics::fillellipse(int x, int y, int x_radius, int y_radius) {
  ++version_;
  int rx = std::abs(x_radius), ry = std::abs(y_radius);
  int fill = fill_pattern_ == EMPTY_FILL ? 0 : fill_color_;
  std::vector<int> w;
  ellipse_rows(rx, ry, w);
  auto width_at = [&](int row) {
    return row < 0 || row > 2 * ry ? -1 : w[static_cast<std::size_t>(row)];
  };
  for (int row = 0; row <= 2 * ry; ++row) {
    int hw = width_at(row);
    // The rim is every pixel of the shape that touches a pixel outside it.
    int inner = std::min({hw - 1, width_at(row - 1), width_at(row + 1)});
    int py = y - ry + row;
    if (inner >= 0) {
      span(py, x - inner, x + inner, fill);
      span(py, x - hw, x - inner - 1, color_);
      span(py, x + inner + 1, x + hw, color_);
    } else {
      span(py, x - hw, x + hw, color_);
    }
  }
}

void Graphics::circle(int x, int y, int radius) {
  ++version_;
  int rx = std::abs(radius);
  // The 640 x 350 screen is shown at 4:3, so its pixels are taller than wide.
  int ry = height_ == 350 ? static_cast<int>(std::lround(rx * 350.0 / 480.0)) : rx;
  std::vector<int> w;
  ellipse_rows(rx, ry, w);
  auto width_at = [&](int row) {
    return row < 0 || row > 2 * ry ? -1 : w[static_cast<std::size_t>(row)];
  };
  for (int row = 0; row <= 2 * ry; ++row) {
    int hw = width_at(row);
    int inner = std::min({hw - 1, width_at(row - 1), width_at(row + 1)});
    int py = y - ry + row;
    if (inner >= 0) {
      span(py, x - hw, x - inner - 1, color_);
      span(py, x + inner + 1, x + hw, color_);
    } else {
      span(py, x - hw, x + hw, color_);
    }
  }
}

void Graphics::putpixel(int x, int y, int color) {
  ++version_;
  plot(x, y, color);
}

int Graphics::getpixel(int x, int y) const {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(kScreenWidth) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
    return 0;
  return pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
  unsigned w = static_cast<unsigned>(std::abs(right - left) + 1);
  unsigned h = static_cast<unsigned>(std::abs(bottom - top) + 1);
  return 4 + w * h;
}

void Graphics::getimage(int left, int top, int right, int bottom, void* buffer) const {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto* out = static_cast<std::uint8_t*>(buffer);
  int w = right - left + 1, h = bottom - top + 1;
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  out += 4;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) *out++ = static_cast<std::uint8_t>(getpixel(x, y));
}

void Graphics::putimage(int left, int top, const void* buffer, int /*op*/) {
  ++version_;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  in += 4;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) plot(left + col, top + row, in[row * w + col]);
}

Frame Graphics::frame() const {
  Frame f;
  f.pixels = pixels_.data();
  f.width = kScreenWidth;
  f.height = height_;
  f.palette = &palette_;
  f.version = version_;
  return f;
}

}  // namespace kelvora::platform
