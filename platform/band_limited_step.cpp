// The band-limited step's table: a Blackman-windowed sinc, cut off a little below half the
// sample rate, summed up into a step and scaled to end at exactly 1.
#include "platform/band_limited_step.h"

#include <cmath>
#include <numbers>

namespace kelvora::platform {

namespace {

// The cut-off as a fraction of the sample rate. The window's transition band then ends near
// 0.54, so everything a square wave has above about 26 kHz (at 48 kHz) is at least 74 dB down
// before it could fold back below 20 kHz.
constexpr double kCutoff = 0.45;

// The windowed sinc at `x` samples from the centre, for |x| <= half.
double impulse(double x, double half) {
  using std::numbers::pi;
  double sinc = x == 0.0 ? 2.0 * kCutoff : std::sin(2.0 * pi * kCutoff * x) / (pi * x);
  double w = (x + half) / (2.0 * half);  // 0..1 across the window
  double window = 0.42 - 0.5 * std::cos(2.0 * pi * w) + 0.08 * std::cos(4.0 * pi * w);
  return sinc * window;
}

}  // namespace

const BandLimitedStep::Table& BandLimitedStep::table() {
  static const Table built = [] {
    // The running integral by the trapezoid rule on a grid eight times finer than the table.
    constexpr int kSub = 8;
    constexpr double half = kHalfWidth;
    constexpr double dx = 1.0 / (kPointsPerSample * kSub);
    Table t{};
    double sum = 0.0;
    double previous = impulse(-half, half);
    for (int i = 1; i < kPoints; ++i) {
      for (int s = 1; s <= kSub; ++s) {
        double x = -half + ((i - 1) * kSub + s) * dx;
        double value = impulse(x, half);
        sum += 0.5 * (previous + value) * dx;
        previous = value;
      }
      t[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
    for (float& v : t) v = static_cast<float>(v / sum);
    return t;
  }();
  return built;
}

double BandLimitedStep::at(double x) {
  if (x <= -kHalfWidth) return 0.0;
  if (x >= kHalfWidth) return 1.0;
  double position = (x + kHalfWidth) * kPointsPerSample;
  auto i = static_cast<std::size_t>(position);
  double fraction = position - static_cast<double>(i);
  const Table& t = table();
  double next = i + 1 < t.size() ? t[i + 1] : 1.0;
  return t[i] + (next - t[i]) * fraction;
}

}  // namespace kelvora::platform
