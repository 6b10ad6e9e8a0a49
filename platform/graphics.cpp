// The graphics library's drawing core: registration, the start of graphics mode, lines,
// outlines, fills, ellipses and saved areas on the 16-colour framebuffer. Text lives in
// graphics_text.cpp.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/host.h"
#include "platform/text_screen.h"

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

using i64 = std::int64_t;

// A column for a span: anything left or right of the screen is as good as one pixel off it.
int to_span_x(i64 x) {
  return static_cast<int>(std::clamp<i64>(x, -1, kScreenWidth));
}

// Walks the pixels of the line from (a_major, a_minor) to (b_major, b_minor), whose minor
// extent is at most its major extent: one pixel for every major coordinate in 0..limit - 1
// that the line covers, at the exact line's minor coordinate rounded half up. Coordinates of
// any size: the products stay below 2^64 because the walk starts on the screen.
template <class Put>
void walk_line(i64 a_major, i64 a_minor, i64 b_major, i64 b_minor, int limit, Put put) {
  if (a_major > b_major) std::swap(a_major, b_major), std::swap(a_minor, b_minor);
  const i64 first = std::max<i64>(a_major, 0), last = std::min<i64>(b_major, limit - 1);
  if (first > last) return;
  const auto d_major = static_cast<std::uint64_t>(b_major - a_major);
  const bool rising = b_minor >= a_minor;
  const auto step = static_cast<std::uint64_t>(rising ? b_minor - a_minor : a_minor - b_minor);
  // offset = d_minor * k / d_major as quotient and remainder, k the steps from the start.
  const std::uint64_t product = step * static_cast<std::uint64_t>(first - a_major);
  std::uint64_t quotient = product / d_major, remainder = product % d_major;
  for (i64 major = first; major <= last; ++major) {
    const auto q = static_cast<i64>(quotient);
    const i64 offset = rising ? q + (2 * remainder >= d_major) : -q - (2 * remainder > d_major);
    put(static_cast<int>(major), static_cast<int>(a_minor + offset));
    remainder += step;
    if (remainder >= d_major) remainder -= d_major, ++quotient;
  }
}

// Half-width of row dy of an ellipse with radii rx, ry: the row covers centre - w .. centre
// + w; -1 off the ellipse. Radii are widened by half a pixel so that the poles are not single
// points and the extreme rows and columns are exactly centre +- rx and centre +- ry.
i64 half_width(i64 rx, i64 ry, i64 dy) {
  if (dy < -ry || dy > ry) return -1;
  const double ax = static_cast<double>(rx) + 0.5, ay = static_cast<double>(ry) + 0.5;
  const double t = 1.0 - (static_cast<double>(dy) / ay) * (static_cast<double>(dy) / ay);
  return std::min(rx, static_cast<i64>(std::floor(ax * std::sqrt(t))));
}

// Calls visit(row, half_width, inner) for every screen row of the ellipse: pixels within
// `inner` of the centre column are inside it, the rest of the row (up to half_width) is its
// rim, the shape pixels that touch a pixel outside the shape (inner < 0: the whole row).
template <class Visit>
void for_each_ellipse_row(int y, i64 rx, i64 ry, int height, Visit visit) {
  const i64 first = std::max<i64>(i64{y} - ry, 0), last = std::min<i64>(i64{y} + ry, height - 1);
  if (first > last) return;
  i64 above = half_width(rx, ry, first - 1 - y), here = half_width(rx, ry, first - y);
  for (i64 row = first; row <= last; ++row) {
    const i64 below = half_width(rx, ry, row + 1 - y);
    visit(static_cast<int>(row), here, std::min({here - 1, above, below}));
    above = here;
    here = below;
  }
}

// A polygon edge that is not horizontal, as the scanline fill meets it: rows top .. bottom - 1
// cross it (half-open, so a vertex between two edges is crossed once), at
// ax + (y - ay) * dx / dy.
struct FillEdge {
  int top, bottom;
  double ax, ay, dx, dy;
};

// Fills runs of framebuffer bytes in one colour, joining a run that starts where the last one
// ended (a row's right edge and the next row's left edge) into one fill. Its lengths have no
// small bound the compiler can see, so each fill is the library's memset, which is several
// times faster on short rows than the inline string store chosen for bounded lengths.
class RunFill {
 public:
  RunFill(std::uint8_t* pixels, int color) : pixels_(pixels), color_(color & 15) {}
  void add(std::size_t start, std::size_t length) {
    if (length_ != 0 && start == start_ + length_) {
      length_ += length;
      return;
    }
    finish();
    start_ = start;
    length_ = length;
  }
  void finish() {
    if (length_ != 0) std::memset(pixels_ + start_, color_, length_);
    length_ = 0;
  }

 private:
  std::uint8_t* pixels_;
  int color_;
  std::size_t start_ = 0, length_ = 0;
};

// The bytes a saved area needs: the header and one byte a pixel; 0 when the header cannot
// describe it (more than 65536 pixels a side) or the count does not fit in an unsigned.
std::uint64_t saved_area_bytes(i64 left, i64 top, i64 right, i64 bottom) {
  const i64 w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  if (w > 65536 || h > 65536) return 0;
  const auto bytes = 4 + static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
  return bytes > std::numeric_limits<unsigned>::max() ? 0 : bytes;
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

// Back in text mode the adapter shows a cleared text screen, the cursor at the top left.
void Graphics::closegraph() {
  if (!active_) return;
  active_ = false;
  text_.reset();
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

void Graphics::note_extent(i64 x1, i64 y1, i64 x2, i64 y2) {
  if (std::min(x1, x2) < 0 || std::max(x1, x2) >= kScreenWidth || std::min(y1, y2) < 0 ||
      std::max(y1, y2) >= height_)
    ++off_screen_draws_;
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
  note_extent(x1, y1, x2, y2);
  if (y1 == y2) return span(y1, std::min(x1, x2), std::max(x1, x2), color);
  const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
  if (std::abs(dx) >= std::abs(dy))
    walk_line(x1, y1, x2, y2, kScreenWidth, [&](int x, int y) { plot(x, y, color); });
  else
    walk_line(y1, x1, y2, x2, height_, [&](int y, int x) { plot(x, y, color); });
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
  const auto n = static_cast<std::size_t>(count);
  // The program's polygons are small enough for their edges and a row's crossings to live on
  // the stack; only a larger polygon allocates, once per call.
  constexpr std::size_t kOnStack = 32;
  std::array<FillEdge, kOnStack> edge_store;
  std::array<double, kOnStack> crossing_store;
  std::vector<FillEdge> edge_heap;
  std::vector<double> crossing_heap;
  FillEdge* edges = edge_store.data();
  double* crossings = crossing_store.data();
  if (n > kOnStack) {
    edge_heap.resize(n);
    crossing_heap.resize(n);
    edges = edge_heap.data();
    crossings = crossing_heap.data();
  }
  std::size_t edge_count = 0;
  int top = points[1], bottom = points[1];
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    const int ax = points[2 * i], ay = points[2 * i + 1];
    const int bx = points[2 * j], by = points[2 * j + 1];
    top = std::min(top, ay);
    bottom = std::max(bottom, ay);
    if (ay != by)
      edges[edge_count++] = {std::min(ay, by),
                             std::max(ay, by),
                             static_cast<double>(ax),
                             static_cast<double>(ay),
                             static_cast<double>(bx - ax),
                             static_cast<double>(by - ay)};
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  // Even-odd scanline fill through the pixel centres; the outline below covers the edges.
  RunFill fill(pixels_.data(), fill_pattern_ == EMPTY_FILL ? 0 : fill_color_);
  for (int y = top; y <= bottom; ++y) {
    std::size_t found = 0;
    for (std::size_t e = 0; e < edge_count; ++e)
      if (y >= edges[e].top && y < edges[e].bottom)
        crossings[found++] = edges[e].ax + (y - edges[e].ay) * edges[e].dx / edges[e].dy;
    std::sort(crossings, crossings + found);
    const auto row = static_cast<std::size_t>(y) * kScreenWidth;
    for (std::size_t k = 0; k + 1 < found; k += 2) {
      const int x1 = std::max(static_cast<int>(std::ceil(crossings[k])), 0);
      const int x2 = std::min(static_cast<int>(std::floor(crossings[k + 1])), kScreenWidth - 1);
      if (x1 <= x2)
        fill.add(row + static_cast<std::size_t>(x1), static_cast<std::size_t>(x2 - x1 + 1));
    }
  }
  fill.finish();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    draw_line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], color_);
  }
}

void Graphics::fillellipse(int x, int y, int x_radius, int y_radius) {
  ++version_;
  const i64 rx = std::abs(i64{x_radius}), ry = std::abs(i64{y_radius});
  note_extent(x - rx, y - ry, x + rx, y + ry);
  const int fill = fill_pattern_ == EMPTY_FILL ? 0 : fill_color_;
  for_each_ellipse_row(y, rx, ry, height_, [&](int row, i64 half, i64 inner) {
    if (inner < 0) return span(row, to_span_x(x - half), to_span_x(x + half), color_);
    span(row, to_span_x(x - inner), to_span_x(x + inner), fill);
    span(row, to_span_x(x - half), to_span_x(x - inner - 1), color_);
    span(row, to_span_x(x + inner + 1), to_span_x(x + half), color_);
  });
}

void Graphics::circle(int x, int y, int radius) {
  ++version_;
  const i64 rx = std::abs(i64{radius});
  // The 640 x 350 screen is shown at 4:3, so its pixels are taller than wide. The corrected
  // vertical radius is rounded up: a disc drawn inside the circle with a radius a little
  // smaller than the circle's (fillellipse is not corrected) then stays clear of its top and
  // bottom rows instead of wiping them.
  const i64 ry = height_ == 350 ? (rx * 350 + 479) / 480 : rx;
  note_extent(x - rx, y - ry, x + rx, y + ry);
  for_each_ellipse_row(y, rx, ry, height_, [&](int row, i64 half, i64 inner) {
    if (inner < 0) return span(row, to_span_x(x - half), to_span_x(x + half), color_);
    span(row, to_span_x(x - half), to_span_x(x - inner - 1), color_);
    span(row, to_span_x(x + inner + 1), to_span_x(x + half), color_);
  });
}

void Graphics::putpixel(int x, int y, int color) {
  ++version_;
  note_extent(x, y, x, y);
  plot(x, y, color);
}

int Graphics::getpixel(int x, int y) const {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(kScreenWidth) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
    return 0;
  return pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
  return static_cast<unsigned>(saved_area_bytes(left, top, right, bottom));
}

// The area keeps its full size even where it lies off the screen; those pixels are saved as
// colour 0.
void Graphics::getimage(int left, int top, int right, int bottom, void* buffer) const {
  if (saved_area_bytes(left, top, right, bottom) == 0) return;
  if (area_observer_) area_observer_->area_saved(left, top, right, bottom);
  const i64 x1 = std::min(left, right), x2 = std::max(left, right);
  const i64 y1 = std::min(top, bottom), y2 = std::max(top, bottom);
  const i64 w = x2 - x1 + 1, h = y2 - y1 + 1;
  auto* out = static_cast<std::uint8_t*>(buffer);
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  out += 4;
  const i64 on_left = std::max<i64>(x1, 0), on_right = std::min<i64>(x2, kScreenWidth - 1);
  for (i64 y = y1; y <= y2; ++y, out += w) {
    std::memset(out, 0, static_cast<std::size_t>(w));
    if (y < 0 || y >= height_ || on_left > on_right) continue;
    std::memcpy(out + (on_left - x1),
                &pixels_[static_cast<std::size_t>(y * kScreenWidth + on_left)],
                static_cast<std::size_t>(on_right - on_left + 1));
  }
}

// Puts back the part of a saved area that lies on the screen; the rest is skipped, so an
// area saved partly off the screen comes back exactly where it was taken from.
void Graphics::putimage(int left, int top, const void* buffer, int /*op*/) {
  ++version_;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  const i64 w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  in += 4;
  note_extent(left, top, left + w - 1, top + h - 1);
  const i64 first_col = std::max<i64>(0, -i64{left});
  const i64 last_col = std::min<i64>(w - 1, kScreenWidth - 1 - i64{left});
  const i64 first_row = std::max<i64>(0, -i64{top});
  const i64 last_row = std::min<i64>(h - 1, height_ - 1 - i64{top});
  for (i64 row = first_row; first_col <= last_col && row <= last_row; ++row) {
    const std::uint8_t* from = in + row * w + first_col;
    std::uint8_t* to = pixels_.data() + ((top + row) * kScreenWidth + left + first_col);
    for (i64 n = last_col - first_col; n >= 0; --n) *to++ = static_cast<std::uint8_t>(*from++ & 15);
  }
  if (area_observer_) area_observer_->area_restored(left, top);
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
