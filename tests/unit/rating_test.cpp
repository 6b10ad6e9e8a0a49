// Both rating algorithms against the table of cases, and the standard algorithm against the
// usual one-peg-counts-once rule for secrets of distinct colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "rules/rating.h"
#include "shell/game_state.h"

namespace kelvora {
namespace {

// Letters are colours, '-' an unset position.
GameState state_of(const std::string& secret, const std::string& guess) {
  // The secret's length sets column_count and the loop, so guess must be just as long. Secret ABCD
  // with guess A--B gives secret 0, 1, 2, 3 and guess 0, NO_COLOR, NO_COLOR, 1.
  GameState s;
  s.column_count = static_cast<std::int16_t>(secret.size());
  for (std::size_t i = 0; i < secret.size(); ++i) {
    s.secret[i] = static_cast<std::int16_t>(secret[i] - 'A');
    s.guess[i] = guess[i] == '-' ? NO_COLOR : static_cast<std::int16_t>(guess[i] - 'A');
  }
  return s;
}

struct Case {
  const char* secret;
  const char* guess;
  int black, white;                  // standard
  int talvorn_black, talvorn_white;  // -1: not reachable (repeated secret)
};

TEST(Rating, TableOfCasesForBothAlgorithms) {
  // ABCD / AAAA shows where the two algorithms part: the standard one uses up the secret's only A
  // on the first position and gives 1, 0, while talvorn's counts the three other pegs as white and
  // gives 1, 3.
  const Case cases[] = {
      {"ABCD", "ABCD", 4, 0, 4, 0}, {"ABCD", "DCBA", 0, 4, 0, 4},   {"ABCDE", "EABCD", 0, 5, 0, 5},
      {"ABCD", "AAAA", 1, 0, 1, 3}, {"ABCD", "BAAA", 0, 2, 0, 4},   {"ABCD", "BBAA", 1, 1, 1, 3},
      {"ABCD", "A--B", 1, 1, 1, 1}, {"ABCD", "----", 0, 0, 0, 0},   {"ABB", "BCD", 0, 2, -1, -1},
      {"AAB", "ACC", 1, 1, -1, -1}, {"AABB", "ABAB", 2, 2, -1, -1}, {"AAB", "BAA", 1, 2, -1, -1},
  };
  for (const Case& c : cases) {
    GameState s = state_of(c.secret, c.guess);
    Rating standard = count_rating(s, false);
    EXPECT_EQ(standard.black, c.black) << c.secret << " / " << c.guess;
    EXPECT_EQ(standard.white, c.white) << c.secret << " / " << c.guess;
    // talvorn_black alone decides the skip; the -1 in talvorn_white is not compared.
    if (c.talvorn_black < 0) continue;
    Rating talvorn = count_rating(s, true);
    EXPECT_EQ(talvorn.black, c.talvorn_black) << c.secret << " / " << c.guess;
    EXPECT_EQ(talvorn.white, c.talvorn_white) << c.secret << " / " << c.guess;
  }
}

// The usual rule: blacks, then whites as the colour counts matched outside the blacks.
Rating usual_rule(const GameState& s) {
  Rating r;
  // Colours index these arrays unchecked, so each secret position must hold a colour from 0 to 15.
  // For AAB / BAA the middle A is black, and one A and one B are left on both sides, which makes
  // two whites.
  int secret_left[16] = {}, guess_left[16] = {};
  for (int p = 0; p < s.column_count; ++p) {
    if (s.guess[p] == s.secret[p]) {
      ++r.black;
    } else {
      ++secret_left[s.secret[p]];
      if (s.guess[p] != NO_COLOR) ++guess_left[s.guess[p]];
    }
  }
  for (int color = 0; color < 16; ++color)
    r.white += std::min(secret_left[color], guess_left[color]);
  return r;
}

TEST(Rating, StandardEqualsTheUsualRuleForDistinctSecrets) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 200000; ++trial) {
    GameState s;
    // Runs through 3 to 8 columns: trial 0 has 3, trial 5 has 8, trial 6 has 3 again.
    s.column_count = static_cast<std::int16_t>(3 + trial % 6);
    std::int16_t colors[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The first entries of a shuffled list cannot repeat a colour; the guess, drawn freely below,
    // can.
    std::shuffle(std::begin(colors), std::end(colors), random);
    for (int p = 0; p < s.column_count; ++p) {
      s.secret[p] = colors[p];
      int g = static_cast<int>(random() % 11);  // 10: unset
      s.guess[p] = g == 10 ? NO_COLOR : static_cast<std::int16_t>(g);
    }
    Rating standard = count_rating(s, false), usual = usual_rule(s);
    // ASSERT stops at the first difference, so one fault is not reported for every later trial.
    ASSERT_EQ(standard.black, usual.black);
    ASSERT_EQ(standard.white, usual.white);
  }
}

}  // namespace
}  // namespace kelvora
