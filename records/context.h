// The one context value every routine of the program takes: the game state, the layout and
// the emulated PC the program runs on. A test can build a fresh one.
#pragma once

#include <optional>

#include "devices/dialog_layout.h"
#include "platform/pc.h"
#include "screen/layout.h"
#include "shell/game_state.h"

namespace kelvora {

struct Context {
  explicit Context(platform::Pc& pc) : pc(pc), gr(pc.graphics()) {}

  platform::Pc& pc;
  platform::Graphics& gr;
  GameState state;
  Layout layout;
  std::optional<OpenDialog> open_dialog;  // the dialog box waiting for an answer, if any
};

}  // namespace kelvora
