// rate_guess: black and white pegs for the current line by the selected rating algorithm.
#pragma once

namespace kelvora {

struct Context;
struct GameState;

struct Rating {
  int black = 0;
  int white = 0;
};

// Counts the pegs of guess against secret; talvorn's algorithm when talvorn is true.
Rating count_rating(const GameState& s, bool talvorn);
// Rates the guess, draws the pegs on current_line and sets solved.
void rate_guess(Context& c);

}  // namespace kelvora
