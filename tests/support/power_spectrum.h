// The strongest component of a recorded tone that is not one of its harmonics, for judging
// fold-over: a Blackman-Harris window (side lobes 92 dB down) and a power-of-two FFT; and the
// size of one component, for a filter's response.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace kelvora::test {

// The size of the component of `hz` in `samples` at `rate`: exact when they hold a whole number
// of its periods.
inline double amplitude_at(const std::vector<std::int16_t>& samples, double hz, int rate) {
  std::complex<double> sum = 0.0;
  for (std::size_t n = 0; n < samples.size(); ++n)
    sum += double(samples[n]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(n) / rate);
  return std::abs(sum);
}

inline void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

struct Spur {
  double hz;
  double db;  // relative to the fundamental
};

// Of `samples` at `rate`, a tone of `fundamental` Hz: the strongest bin from 0 to `top` Hz
// farther than `guard` Hz from every multiple of the fundamental.
inline Spur strongest_non_harmonic(const std::vector<std::int16_t>& samples, int rate,
                                   double fundamental, double top, double guard = 10.0) {
  std::size_t n = 1;
  while (n < samples.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  const double last = double(samples.size() - 1);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double x = 2.0 * std::numbers::pi * double(i) / last;
    double w =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    a[i] = w * samples[i];
  }
  fft(a);
  const double bin_hz = double(rate) / double(n);
  double fundamental_peak = 0.0;
  Spur worst{0.0, -1e9};
  for (std::size_t k = 0; k * bin_hz <= top; ++k) {
    double hz = k * bin_hz, magnitude = std::abs(a[k]);
    double harmonic = std::round(hz / fundamental) * fundamental;
    if (std::abs(hz - fundamental) <= guard)
      fundamental_peak = std::max(fundamental_peak, magnitude);
    if (std::abs(hz - harmonic) <= guard && harmonic > 0.0) continue;
    double db = 20.0 * std::log10(std::max(magnitude, 1e-12));
    if (db > worst.db) worst = {hz, db};
  }
  worst.db -= 20.0 * std::log10(fundamental_peak);
  return worst;
}

}  // namespace kelvora::test
