// The speaker's timing and level, the same on every host: the desktop renders its tones with
// them (AudioSchedule), and the web host hands them to the page's tone clock (web/speaker.js).
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace kelvora::platform {

// How far ahead of the audio being played a freshly anchored tone lands: it must cover how far
// the program may fall behind its own stamps.
inline constexpr Micros kToneLatency = 40'000;
// After this much silence the next tone anchors afresh, so that drift between the program's
// clock and the audio clock never builds up.
inline constexpr Micros kFreshAnchorAfter = 1'000'000;
// The square wave's peak: -12 dBFS of a 16-bit sample, 32767 * 10^(-12/20).
inline constexpr std::int16_t kSquarePeak = 8231;

}  // namespace kelvora::platform
