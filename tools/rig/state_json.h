// The rig's dump: every field of the program's GameState and Layout, each under its own name,
// with the screen's largest coordinates and the drawing colour, as one JSON object.
#pragma once

#include <string>

#include "shell/context.h"

namespace kelvora::rig {

std::string state_json(const Context& c);

}  // namespace kelvora::rig
