// The rig's dump: every field of the program's GameState and Layout, each under its own name,
// then the places a player clicks or looks at, as the program computes them (the centres of
// every line, column and rating slot, the holes of the current line, the palette discs, the
// secret while "cheat" shows it, each panel button with its hit zone, the open dialog box),
// the screen shown, the target under the keyboard focus and the pointer's place now, and the
// screen's largest coordinates and the drawing colour, as one JSON object.
#pragma once

#include <string>

#include "aids/key_play.h"
#include "records/context.h"

namespace kelvora::rig {

// `keys`: the keyboard play, whose focus the dump gives (null without it).
std::string state_json(const Context& c, aids::KeyPlay* keys = nullptr);

}  // namespace kelvora::rig
