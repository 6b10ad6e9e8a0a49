// The cone's sections: the third-order Butterworth prototype 1 / ((s + 1)(s^2 + s + 1)),
// moved to each corner and through the bilinear transform, s = (1 - 1/z) / (K (1 + 1/z)) with
// K = tan(pi f / rate) for the low-pass, and 1/s in its place for the high-pass.
#include "platform/speaker_cone.h"

#include <numbers>

namespace kelvora::platform {

namespace {

enum class Pass { low, high };

// tan(x) for 0 <= x < pi/2, as sin(x) / cos(x) by their series, summed until a term no longer
// counts. The page's module carries none of the C library's trigonometry, whose range
// reduction alone would add 5 KB to the page.
double tangent(double x) {
  double sine = x, cosine = 1.0, sine_term = x, cosine_term = 1.0;
  for (int n = 1; sine_term > 1e-17 * sine || -sine_term > 1e-17 * sine; ++n) {
    sine_term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
    cosine_term *= -x * x / ((2.0 * n - 1.0) * (2.0 * n));
    sine += sine_term;
    cosine += cosine_term;
  }
  return sine / cosine;
}

constexpr Biquad kPassThrough{1.0, 0.0, 0.0, 0.0, 0.0};

Biquad first_order(Pass pass, double k) {
  const double norm = 1.0 / (k + 1.0);
  const double b0 = pass == Pass::low ? k * norm : norm;
  return {b0, pass == Pass::low ? b0 : -b0, 0.0, (k - 1.0) * norm, 0.0};
}

// The prototype's pair of poles: s^2 + s + 1, a quality of 1.
Biquad second_order(Pass pass, double k) {
  const double norm = 1.0 / (1.0 + k + k * k);
  const double b0 = pass == Pass::low ? k * k * norm : norm;
  const double b1 = pass == Pass::low ? 2.0 * b0 : -2.0 * b0;
  return {b0, b1, b0, 2.0 * (k * k - 1.0) * norm, (1.0 - k + k * k) * norm};
}

}  // namespace

std::array<Biquad, kConeSections> cone_sections(double sample_rate) {
  const double high = tangent(std::numbers::pi * kConeHighPassHz / sample_rate);
  // At a rate too low to hold the low-pass's corner, the rate itself cuts the highs.
  if (kConeLowPassHz >= 0.45 * sample_rate)
    return {first_order(Pass::high, high), second_order(Pass::high, high), kPassThrough,
            kPassThrough};
  const double low = tangent(std::numbers::pi * kConeLowPassHz / sample_rate);
  return {first_order(Pass::high, high), second_order(Pass::high, high),
          first_order(Pass::low, low), second_order(Pass::low, low)};
}

ConeFilter::ConeFilter(double sample_rate) : sections_(cone_sections(sample_rate)) {}

double ConeFilter::process(double x) {
  for (int i = 0; i < kConeSections; ++i) {
    const Biquad& s = sections_[static_cast<std::size_t>(i)];
    std::array<double, 2>& z = state_[static_cast<std::size_t>(i)];
    const double y = s.b0 * x + z[0];
    z[0] = s.b1 * x - s.a1 * y + z[1];
    z[1] = s.b2 * x - s.a2 * y;
    x = y;
  }
  return x;
}

}  // namespace kelvora::platform
