// run_games: one game after the other until the player chooses "exit".
#pragma once

namespace kelvora {

struct Context;

enum class Outcome { won, lost };

// Returns the outcome of the last game when the player chooses "exit".
Outcome run_games(Context& c);

}  // namespace kelvora
