// make_secret: offered colours only, distinct when asked, the same secret within one second,
// and every offered colour reachable.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "rules/secret.h"
#include "tests/support/context_fixture.h"

namespace kelvora {
namespace {

using test::ContextFixture;

// Copies only the first column_count positions, because the secret array is longer than the row in
// play and its later entries hold nothing the tests should compare.
std::vector<int> secret_of(const Context& c) {
  return {c.state.secret.begin(), c.state.secret.begin() + c.state.column_count};
}

TEST(Secret, OfferedColoursOnlyAndDistinctWhenAsked) {
  struct Case {
    int columns, colors, multiple;
  };
  // A case with multiple 0 needs at least as many colours as columns, or distinct colours could
  // not fill the row; 8 of 8 uses each colour exactly once. With 8 columns and 3 colours, repeats
  // must occur.
  const Case cases[] = {{5, 8, 0}, {8, 8, 0}, {3, 3, 0}, {8, 3, 1}, {5, 10, 1}, {6, 4, 1}};
  for (const Case& k : cases) {
    ContextFixture f(480, 12, k.columns, k.colors);
    f.c.state.multiple_colors = static_cast<std::int16_t>(k.multiple);
    std::set<int> offered(f.c.state.palette.begin(), f.c.state.palette.begin() + k.colors);
    for (std::int64_t t = 0; t < 300; ++t) {
      // The step is odd, so the 300 times all differ in their low 16 bits and give 300 different
      // seeds.
      f.host.calendar = 1'700'000'000 + t * 7919;
      make_secret(f.c);
      std::vector<int> secret = secret_of(f.c);
      for (int color : secret) ASSERT_TRUE(offered.count(color)) << color;
      const std::size_t distinct = std::set<int>(secret.begin(), secret.end()).size();
      if (k.multiple == 0) {
        ASSERT_EQ(distinct, secret.size());
      }
      if (k.colors < k.columns) {
        ASSERT_LT(distinct, secret.size());  // repeats are certain
      }
    }
  }
}

TEST(Secret, SameSecondSameSecretAndPositionsBeyondAreUntouched) {
  ContextFixture f(480, 12, 4, 8);
  // With four columns, index 4 is the first position past the secret, so 77 there shows any write
  // beyond the row.
  f.c.state.secret[4] = 77;
  f.host.calendar = 123456789;
  make_secret(f.c);
  std::vector<int> first = secret_of(f.c);
  make_secret(f.c);
  EXPECT_EQ(secret_of(f.c), first);
  EXPECT_EQ(f.c.state.secret[4], 77);
  f.host.calendar = 123456789 + 65536;  // the seed keeps the low 16 bits
  make_secret(f.c);
  EXPECT_EQ(secret_of(f.c), first);
}

TEST(Secret, EveryOfferedColourIsReachableAtEveryPosition) {
  ContextFixture f(480, 12, 5, 10);
  f.c.state.multiple_colors = 1;
  std::set<int> seen[5];
  // The times are fixed, so the result is the same on every run. A count of 10 means all offered
  // colours only because the {5, 10, 1} case above checks that nothing else is drawn.
  for (std::int64_t t = 0; t < 2000; ++t) {
    f.host.calendar = t;
    make_secret(f.c);
    for (int p = 0; p < 5; ++p) seen[p].insert(f.c.state.secret[static_cast<std::size_t>(p)]);
  }
  for (int p = 0; p < 5; ++p) EXPECT_EQ(seen[p].size(), 10u) << p;
}

}  // namespace
}  // namespace kelvora
