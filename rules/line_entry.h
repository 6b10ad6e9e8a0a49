// enter_line: the click loop in which the player fills the current line.
#pragma once

namespace kelvora {

struct Context;

// Returns when "line complete" was accepted, a new game was set up or the game was ended.
void enter_line(Context& c);

}  // namespace kelvora
