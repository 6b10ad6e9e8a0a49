// What the screen showed and where the game stood when a session was cut, in a few words a
// kept record ends with: a continued session that catches up somewhere else is found by them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/context.h"

namespace kelvora {

// "screen HEX state HEX": digests of the graphics screen's pixels and of the game state. The
// same while a screen waits for clicks as after the run has unwound from it.
std::string cut_digest(const Context& c);

// Where the program stood at a moment, kept to be told later: a copy of the graphics screen's
// pixels and of the game state, far cheaper to take than the digests.
class CutPoint {
 public:
  void take(const Context& c);
  // cut_digest() of the program as it stood when last taken; empty when never taken.
  std::string digest() const;

 private:
  std::vector<std::uint8_t> pixels_;
  GameState state_;
  bool taken_ = false;
};

}  // namespace kelvora
