// The sharp enlargement's tables and drawing, and finding what changed.
#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace kelvora::platform {

// Turns changed screen pixels into redrawn output pixels. The constructor builds one lookup table
// for columns and one for rows; output_rect reads them backwards, from screen pixels to the output
// pixels that show them, and draw reads them forwards. Draw either mixes two screen rows and
// copies the result out, or spreads rows across the columns first and mixes those. The spread rows
// and the mixed row are buffers kept in the object, so two draws on one object must not overlap in
// time. In the rectangle helpers an empty operand adds nothing to a union.
PixelRect united(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

PixelRect clipped(const PixelRect& a, const PixelRect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that only touch share no pixel. Returning the zero rectangle keeps negative sizes
  // from reaching callers.
  if (right <= x || bottom <= y) return {};
  return {x, y, right - x, bottom - y};
}

// Both buffers must hold width * height bytes without padding between rows. Equal screens give an
// empty rectangle.
PixelRect changed_rect(const std::uint8_t* before, const std::uint8_t* after, int width,
                       int height) {
  const auto row_size = static_cast<std::size_t>(width);
  // Eight bytes at a time: the web program's C library compares a byte at a time.
  auto row_differs = [&](int y) {
    const std::uint8_t* a = before + static_cast<std::size_t>(y) * row_size;
    const std::uint8_t* b = after + static_cast<std::size_t>(y) * row_size;
    std::size_t i = 0;
    // Copying into integers avoids any alignment demand on the rows. The loop stops before a
    // partial group, so a row of 20 bytes leaves 4 for the memcmp below.
    for (std::uint64_t x = 0, z = 0; i + 8 <= row_size; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&z, b + i, 8);
      if (x != z) return true;
    }
    return std::memcmp(a + i, b + i, row_size - i) != 0;
  };
  int top = 0, bottom = height;
  while (top < height && !row_differs(top)) ++top;
  // Past this point row `top` is known to differ, which is what stops the upward scan for `bottom`
  // without a bounds check.
  if (top == height) return {};
  while (!row_differs(bottom - 1)) --bottom;
  // These start inside out and close in on the changes. Each row is scanned only as far as it
  // could still widen the range, so equal rows in between leave both unchanged.
  int left = width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * row_size;
    int x = 0;
    while (x < left && before[at + x] == after[at + x]) ++x;
    left = std::min(left, x);
    int end = width;
    while (end > right && before[at + end - 1] == after[at + end - 1]) --end;
    right = std::max(right, end);
  }
  return {left, top, right - left, bottom - top};
}

// A linear filter over the enlargement samples at pixel centres; the enlargement's pixel i is
// screen pixel i / multiple.
std::vector<SharpScaler::Tap> SharpScaler::taps(int out, int screen, int multiple) {
  const int enlarged = screen * multiple;
  std::vector<Tap> found(static_cast<std::size_t>(out));
  for (int i = 0; i < out; ++i) {
    // The halves line up pixel centres rather than edges. With 4 enlarged pixels shown on 6,
    // output pixel 1 samples at 1.5 * 4 / 6 - 0.5 = 0.5, an even mix of pixels 0 and 1. The first
    // pixel would land below 0 and is held there, so the cast below rounds down.
    const double at = std::max(0.0, (i + 0.5) * enlarged / out - 0.5);
    const int below = std::min(static_cast<int>(at), enlarged - 1);
    // At the far edge both taps name the last pixel, so a weight there changes nothing and no read
    // leaves the screen.
    const int above = std::min(below + 1, enlarged - 1);
    // Rounding can bring the weight to a full 256, so users of a tap must accept 0 to 256
    // inclusive.
    found[static_cast<std::size_t>(i)] = {
        below / multiple, above / multiple,
        static_cast<std::uint32_t>(std::lround((at - below) * 256))};
  }
  return found;
}

SharpScaler::SharpScaler(int screen_width, int screen_height, const PictureRect& picture)
    : screen_width_(screen_width), screen_height_(screen_height), picture_(picture) {
  const Point multiple = whole_multiples(picture, screen_width, screen_height);
  columns_ = taps(picture.w, screen_width, multiple.x);
  rows_ = taps(picture.h, screen_height, multiple.y);
  // A weight between two taps of the same screen pixel counts too; that costs the slower path but
  // gives the same bytes.
  weighted_across_ =
      std::any_of(columns_.begin(), columns_.end(), [](const Tap& tap) { return tap.weight != 0; });
  for (const Tap& tap : columns_) column_pixels_.push_back(tap.first);
}

// An output pixel reads its tap's first pixel unless the weight is all the second's, and the
// second when it has weight. The taps only grow from one output pixel to the next, so the
// output pixels reading from a range of screen pixels are consecutive.
PixelRect SharpScaler::output_rect(const PixelRect& changed) const {
  const PixelRect screen = clipped(changed, {0, 0, screen_width_, screen_height_});
  if (screen.empty()) return {};
  auto reach = [](const std::vector<Tap>& taps, int first, int end) {
    auto reads = [&](const Tap& tap) {
      return (tap.weight < 256 && tap.first >= first && tap.first < end) ||
             (tap.weight > 0 && tap.second >= first && tap.second < end);
    };
    auto begin = std::find_if(taps.begin(), taps.end(), reads);
    auto last = std::find_if(taps.rbegin(), taps.rend(), reads);
    // The pair is a start and a length. With 4 columns shown on 6, a change in column 1 is read by
    // output columns 1 to 3, giving 1 and 3. When nothing matches, the length is not positive and
    // the caller returns an empty rectangle.
    return std::pair<int, int>(
        static_cast<int>(begin - taps.begin()),
        static_cast<int>(taps.rend() - last) - static_cast<int>(begin - taps.begin()));
  };
  const auto [x, w] = reach(columns_, screen.x, screen.x + screen.w);
  const auto [y, h] = reach(rows_, screen.y, screen.y + screen.h);
  if (w <= 0 || h <= 0) return {};
  return {picture_.x + x, picture_.y + y, w, h};
}

// The returned pointer stays good until its slot is reused, which `keep` prevents for the partner
// row. Moving from rows 3 and 4 to 4 and 5 finds 4 ready and overwrites 3.
const std::uint16_t* SharpScaler::spread_row(const std::uint32_t* screen, int row, int keep,
                                             const PixelRect& area) {
  for (int slot = 0; slot < 2; ++slot)
    if (spread_row_[slot] == row) return spread_[slot].data();
  const int slot = spread_row_[0] == keep ? 1 : 0;
  std::vector<std::uint16_t>& out = spread_[slot];
  spread_row_[slot] = row;
  out.resize(static_cast<std::size_t>(area.w) * 4);
  const auto* source =
      reinterpret_cast<const std::uint8_t*>(screen + static_cast<std::size_t>(row) * screen_width_);
  std::uint16_t* at = out.data();
  for (int x = area.x; x < area.x + area.w; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x - picture_.x)];
    const std::uint8_t* a = source + 4 * static_cast<std::size_t>(tap.first);
    const std::uint8_t* b = source + 4 * static_cast<std::size_t>(tap.second);
    for (int byte = 0; byte < 4; ++byte)
      *at++ = static_cast<std::uint16_t>(a[byte] * (256 - tap.weight) + b[byte] * tap.weight);
  }
  return out.data();
}

// `pixels` of two screen rows mixed into `out`, `weight` 256ths of the second's. With no
// weight across a spread byte is 256 times the screen's, so this is the spread rows' mix
// rounded by 256 instead of 65536: the same bytes, in 16 bits.
void SharpScaler::mix_rows(const std::uint32_t* top, const std::uint32_t* bottom,
                           std::uint32_t weight, std::uint32_t* out, std::size_t pixels) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(top);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bottom);
  auto* to = reinterpret_cast<std::uint8_t*>(out);
  // The two weights add up to 256, so the largest sum is 255 * 256 + 128 = 65408, which still fits
  // 16 bits.
  const auto second = static_cast<std::uint16_t>(weight);
  const auto first = static_cast<std::uint16_t>(256 - weight);
  const std::size_t bytes = 4 * pixels;
  for (std::size_t i = 0; i < bytes; ++i)
    to[i] = static_cast<std::uint8_t>(
        static_cast<std::uint16_t>(a[i] * first + b[i] * second + 128) >> 8);
}

void SharpScaler::draw(const std::uint32_t* screen, std::uint32_t* output, int pitch,
                       const PixelRect& area) {
  const PixelRect inside = clipped(area, {picture_.x, picture_.y, picture_.w, picture_.h});
  if (inside.empty()) return;
  // Slots are matched by row number alone, so rows left from an earlier call, with another screen
  // or area, must be forgotten first.
  spread_row_[0] = spread_row_[1] = -1;
  const int* column_pixel = column_pixels_.data() + (inside.x - picture_.x);
  // With no weight across, the screen columns the area shows are mixed once a row.
  const int first_column = column_pixel[0];
  if (!weighted_across_)
    mixed_.resize(static_cast<std::size_t>(column_pixel[inside.w - 1] - first_column + 1));
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y - picture_.y)];
    std::uint32_t* out = output + static_cast<std::ptrdiff_t>(y) * pitch + inside.x;
    if (!weighted_across_) {
      const std::uint32_t* pixels =
          screen + static_cast<std::size_t>(row.first) * screen_width_ + first_column;
      if (row.weight != 0) {
        mix_rows(pixels,
                 screen + static_cast<std::size_t>(row.second) * screen_width_ + first_column,
                 row.weight, mixed_.data(), mixed_.size());
        pixels = mixed_.data();
      }
      // Both sources begin at `first_column`, hence the subtraction.
      for (int x = 0; x < inside.w; ++x) out[x] = pixels[column_pixel[x] - first_column];
      continue;
    }
    const std::uint16_t* top = spread_row(screen, row.first, row.second, inside);
    const std::uint16_t* bottom = spread_row(screen, row.second, row.first, inside);
    const std::uint32_t weight = row.weight;
    auto* to = reinterpret_cast<std::uint8_t*>(out);
    const int bytes = 4 * inside.w;
    // Both weightings are in 256ths, so the sum is in 65536ths and 32768 rounds it. Bytes 100 and
    // 200 at weight 64 give 25600 * 192 + 51200 * 64 = 8192000, which comes out as 125.
    for (int i = 0; i < bytes; ++i)
      to[i] =
          static_cast<std::uint8_t>((top[i] * (256 - weight) + bottom[i] * weight + 32768) >> 16);
  }
}

void fill_bars(std::uint32_t* output, int pitch, int width, int height, const PictureRect& picture,
               std::uint32_t black) {
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = output + static_cast<std::ptrdiff_t>(y) * pitch;
    if (y < picture.y || y >= picture.y + picture.h) {
      std::fill(row, row + width, black);
      continue;
    }
    // The clamps to `width` keep both fills inside the row when the picture reaches past its right
    // edge.
    std::fill(row, row + std::min(picture.x, width), black);
    std::fill(row + std::min(picture.x + picture.w, width), row + width, black);
  }
}

}  // namespace kelvora::platform
