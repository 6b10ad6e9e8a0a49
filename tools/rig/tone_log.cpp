// Formatting the tone log.
#include "tools/rig/tone_log.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <string>

namespace kelvora::rig {

namespace {

// "MS HZ\n", at most a few dozen characters.
std::string line_of(const platform::ToneChange& tone) {
  char line[64];
  std::snprintf(line, sizeof line, "%" PRId64 " %.2f\n", tone.ms, tone.hz);
  return line;
}

}  // namespace

void write_tone(std::ostream& log, const platform::ToneChange& tone) {
  log << line_of(tone);
}

}  // namespace kelvora::rig
