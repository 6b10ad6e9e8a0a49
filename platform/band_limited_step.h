// BandLimitedStep: a unit step with nothing above the audio band, for drawing the speaker's
// square wave without fold-over tones. The step is a windowed sinc integrated once, tabulated
// finely enough that looking it up between table points costs nothing audible.
#pragma once

#include <array>

namespace kelvora::platform {

class BandLimitedStep {
 public:
  // The step rises from 0 to 1 over this many samples on either side of its centre.
  static constexpr int kHalfWidth = 16;

  // The step's value `x` samples after its centre: 0 up to -kHalfWidth, 1 from kHalfWidth on,
  // one half at the centre.
  static double at(double x);

 private:
  static constexpr int kPointsPerSample = 64;
  static constexpr int kPoints = 2 * kHalfWidth * kPointsPerSample + 1;
  using Table = std::array<float, kPoints>;
  static const Table& table();
};

}  // namespace kelvora::platform
