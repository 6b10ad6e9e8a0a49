// Formatting the tone log.
#include "tools/rig/tone_log.h"

#include <cinttypes>
#include <cstdio>

namespace kelvora::rig {

std::string format_tone_log(const std::vector<platform::ToneChange>& tones) {
  std::string log;
  for (const platform::ToneChange& tone : tones) {
    char line[64];
    std::snprintf(line, sizeof line, "%" PRId64 " %.2f\n", tone.ms, tone.hz);
    log += line;
  }
  return log;
}

}  // namespace kelvora::rig
