// The tone log as the rig writes it: one line per change, the milliseconds of the virtual
// clock, a blank, and the frequency in Hz with two decimals (0.00 for silence).
#pragma once

#include <iosfwd>

#include "platform/hosts/headless_host.h"

namespace kelvora::rig {

// One line of the log.
void write_tone(std::ostream& log, const platform::ToneChange& tone);

}  // namespace kelvora::rig
