// make_secret: a fresh secret from the offered colours, unique or with repeats.
#pragma once

namespace kelvora {

struct Context;

void make_secret(Context& c);

}  // namespace kelvora
