// The stroked fonts linked into the program. (Format and checks: see font.cpp.)
#pragma once

namespace kelvora::platform {

struct StrokeFont;

extern const StrokeFont linked_triplex_font;
extern const StrokeFont linked_small_font;

}  // namespace kelvora::platform
