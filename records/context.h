// The one context value every routine of the program takes: the game state, the layout and
// the emulated PC the program runs on. A test can build a fresh one.
#pragma once

#include <cstdint>
#include <optional>

#include "devices/dialog_layout.h"
#include "platform/pc.h"
#include "screen/layout.h"
#include "shell/game_state.h"

namespace kelvora {

// The screen a routine of the program is waiting on for clicks, as it says itself; an open
// dialog box covers it (Context::open_dialog) and is the screen shown while it waits.
enum class WaitingOn : std::uint8_t { none, options_phase, line, end_display };

struct Context {
  explicit Context(platform::Pc& pc) : pc(pc), gr(pc.graphics()) {}

  platform::Pc& pc;
  platform::Graphics& gr;
  GameState state;
  Layout layout;
  std::optional<OpenDialog> open_dialog;  // the dialog box waiting for an answer, if any
  WaitingOn waiting_on = WaitingOn::none;
  // The host ended the run (the window closed, a signal) before the program did.
  bool run_cut = false;
};

// Says which screen waits for clicks for as long as it lives, then gives back the one before:
// the options phase of "new game" runs inside a line's click loop.
class WaitingWhile {
 public:
  WaitingWhile(Context& c, WaitingOn screen) : c_(c), before_(c.waiting_on) {
    c.waiting_on = screen;
  }
  ~WaitingWhile() { c_.waiting_on = before_; }
  WaitingWhile(const WaitingWhile&) = delete;
  WaitingWhile& operator=(const WaitingWhile&) = delete;

 private:
  Context& c_;
  WaitingOn before_;
};

}  // namespace kelvora
