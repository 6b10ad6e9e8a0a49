// AidsHook: where the emulated PC calls the program's aids (aids/), which play the game from
// the keyboard and mark or say what the screen shows. The PC knows nothing of the game; the
// aids know the program's screens and places. An entry routine installs one with
// Pc::set_aids; without one the PC behaves as it always has.
#pragma once

#include "platform/frame.h"
#include "platform/mouse_driver.h"

namespace kelvora::platform {

class AidsHook {
 public:
  // A press query of the program, after the host has handed in its input and before the
  // driver answers: the aids may hand the driver pointer input of their own here, at most one
  // press a query, so that no two of their clicks are merged into one count.
  virtual void press_query(MouseDriver& mouse) = 0;
  // Whether the aids hold input that a coming press query will hand over: the query is then
  // not idle, and the host does not block for input.
  virtual bool input_waiting() const = 0;
  // A frame of either screen is about to be presented.
  virtual void presenting(Frame& frame) = 0;

 protected:
  ~AidsHook() = default;
};

}  // namespace kelvora::platform
