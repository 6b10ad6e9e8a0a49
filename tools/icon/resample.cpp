/*
 * Turns a square palette picture into an RGB one of a new size. The palette is converted to linear
 * light once; each output pixel is then mapped back to a square of the source, whose pixels are
 * summed by the area they share with it, and the mean is encoded again.
 */
#include "tools/icon/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace kelvora::icon {

namespace {

double to_linear(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t from_linear(double v) {
  const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// How much of source pixel `i` (covering [i, i + 1)) lies in [start, end).
double overlap(int i, double start, double end) {
  return std::max(0.0, std::min(end, i + 1.0) - std::max(start, static_cast<double>(i)));
}

}  // namespace

platform::RgbImage resample(const platform::IndexedImage& source, int size) {
  if (source.width != source.height || source.width <= 0 || size <= 0)
    throw std::invalid_argument("resample needs a square picture and a positive size");
  std::array<std::array<double, 3>, 16> linear{};
  for (std::size_t i = 0; i < linear.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k)
      linear[i][k] = to_linear(static_cast<int>(source.palette[i] >> (16 - 8 * k)) & 0xFF);

  const int n = source.width;
  // From 128 to 48 pixels the scale is 2.667: output pixel 1 spans 2.667 to 5.333 and takes source
  // pixels 2 to 5 with weights 0.333, 1, 1 and 0.333.
  const double scale = static_cast<double>(n) / size;
  platform::RgbImage out;
  out.width = out.height = size;
  out.rgb.reserve(static_cast<std::size_t>(size) * size * 3);
  for (int ty = 0; ty < size; ++ty) {
    const double y0 = ty * scale, y1 = (ty + 1) * scale;
    for (int tx = 0; tx < size; ++tx) {
      const double x0 = tx * scale, x1 = (tx + 1) * scale;
      std::array<double, 3> sum{};
      // The bound n matters at the last row and column, where rounding may put the end just above
      // n and ceil would step outside the picture.
      for (int y = static_cast<int>(y0); y < std::min(n, static_cast<int>(std::ceil(y1))); ++y)
        for (int x = static_cast<int>(x0); x < std::min(n, static_cast<int>(std::ceil(x1))); ++x) {
          const double weight = overlap(x, x0, x1) * overlap(y, y0, y1);
          const auto& colour = linear[source.pixels[static_cast<std::size_t>(y) * n + x] & 15u];
          for (std::size_t k = 0; k < 3; ++k) sum[k] += weight * colour[k];
        }
      for (std::size_t k = 0; k < 3; ++k) out.rgb.push_back(from_linear(sum[k] / (scale * scale)));
    }
  }
  return out;
}

}  // namespace kelvora::icon
