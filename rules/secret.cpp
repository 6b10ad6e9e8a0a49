// The secret: seeded from the clock at every call, one modulo draw a position, redrawn while
// a unique secret would repeat a colour.
#include "rules/secret.h"

#include "records/context.h"

namespace kelvora {

void make_secret(Context& c) {
  GameState& s = c.state;
  c.pc.srand(static_cast<unsigned>(c.pc.time()));
  for (int p = 0; p < s.column_count; ++p) {
    bool repeated;
    do {
      const int i = c.pc.rand() % s.color_count;
      s.secret[static_cast<std::size_t>(p)] = s.palette[static_cast<std::size_t>(i)];
      repeated = false;
      for (int q = 0; q < p && s.multiple_colors == 0; ++q)
        repeated = repeated ||
                   s.secret[static_cast<std::size_t>(q)] == s.secret[static_cast<std::size_t>(p)];
    } while (repeated);
  }
}

}  // namespace kelvora
