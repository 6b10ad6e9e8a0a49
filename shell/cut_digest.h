// What the screen showed and where the game stood when a session was cut, in a few words a
// kept record ends with: a continued session that catches up somewhere else is found by them.
#pragma once

#include <string>

#include "records/context.h"

namespace kelvora {

// "screen HEX state HEX": digests of the graphics screen's pixels and of the game state. The
// same while a screen waits for clicks as after the run has unwound from it.
std::string cut_digest(const Context& c);

}  // namespace kelvora
