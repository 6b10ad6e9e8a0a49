// The PC's small speaker as a filter: its paper cone passes neither the lowest nor the highest
// tones a square wave holds. A third-order Butterworth high-pass at 120 Hz and a third-order
// Butterworth low-pass at 4.3 kHz, each made digital by the bilinear transform with its corner
// pre-warped, so that each corner is where the analog filter has it (3 dB down). Each filter is
// a first-order and a second-order section; the four run in series.
//
// The desktop's renderer runs it on its samples (ConeFilter); the page builds the same
// sections from cone_sections() for its own sample rate.
#pragma once

#include <array>

namespace kelvora::platform {

// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]; a first-order section has
// b2 = a2 = 0.
struct Biquad {
  double b0, b1, b2, a1, a2;
};

inline constexpr double kConeHighPassHz = 120.0;
inline constexpr double kConeLowPassHz = 4'300.0;
inline constexpr int kConeSections = 4;

// The sections for `sample_rate`; at a rate of less than 2.2 times the low-pass's corner
// the low-pass's two are pass-through (the rate's own limit stands in for it).
std::array<Biquad, kConeSections> cone_sections(double sample_rate);

class ConeFilter {
 public:
  explicit ConeFilter(double sample_rate);
  double process(double x);

 private:
  std::array<Biquad, kConeSections> sections_;
  std::array<std::array<double, 2>, kConeSections> state_{};  // transposed direct form II
};

}  // namespace kelvora::platform
