// The two rating algorithms. A position whose guess matches the secret scores black. Otherwise
// the standard one gives a white peg when the secret colour there stands at another guess
// position (guess pegs are not used up); talvorn's gives a white peg for every other secret
// position holding the guessed colour.
#include "rules/rating.h"

#include "records/context.h"
#include "screen/board.h"

namespace kelvora {

Rating count_rating(const GameState& s, bool talvorn) {
  const int n = s.column_count;
  auto secret = [&](int i) { return s.secret[static_cast<std::size_t>(i)]; };
  auto guess = [&](int i) { return s.guess[static_cast<std::size_t>(i)]; };
  Rating r;
  for (int p = 0; p < n; ++p) {
    if (guess(p) == secret(p)) {
      ++r.black;
      continue;
    }
    for (int q = 0; q < n; ++q) {
      if (q == p) continue;
      if (talvorn) {
        if (secret(q) == guess(p)) ++r.white;
      } else if (guess(q) == secret(p)) {
        ++r.white;
        break;
      }
    }
  }
  return r;
}

void rate_guess(Context& c) {
  GameState& s = c.state;
  Rating r = count_rating(s, s.talvorn_rating != 0);
  s.solved = r.black == s.column_count ? 1 : 0;
  for (s.rating_slot = 0; r.black > 0; --r.black, ++s.rating_slot)
    draw_rating_peg(c, platform::BLACK);
  for (; r.white > 0; --r.white, ++s.rating_slot) draw_rating_peg(c, platform::WHITE);
}

}  // namespace kelvora
