// The aids at the PC's press queries and frames.
#include "aids/aids.h"

namespace kelvora::aids {

using platform::MouseDriver;

void Aids::press_query(MouseDriver& mouse) {
  key_play_.follow(c_);
  if (releasing_) {
    mouse.button_changed(MouseDriver::kLeft, false);
    releasing_ = false;
    if (back_to_) mouse.pointer_moved(back_to_->x, back_to_->y);
    back_to_.reset();
    return;
  }
  if (mouse.buttons_held() != 0) return;
  while (std::optional<platform::Key> key = c_.pc.keyboard().take()) {
    const KeyPlay::Action action = key_play_.key(*key, c_, {mouse.x(), mouse.y()});
    if (action.move_to) mouse.pointer_moved(action.move_to->x, action.move_to->y);
    if (action.move_to && !action.click && follower_ != nullptr)
      if (const std::optional<Target> focus = key_play_.focus(c_)) follower_->focus_moved(*focus);
    if (action.click) {
      mouse.button_changed(MouseDriver::kLeft, true);
      releasing_ = true;
      back_to_ = action.back_to;
      return;
    }
  }
}

bool Aids::input_waiting() const {
  return releasing_ || (!c_.pc.keyboard().empty() && c_.pc.mouse_driver().buttons_held() == 0);
}

// The frame carries the pegs it shows; nothing of the keyboard play is drawn (the pointer it
// moves is the driver's own).
void Aids::presenting(platform::Frame& frame) {
  frame.marks = pegs_.of(c_, frame);
  if (follower_ != nullptr) follower_->presenting(frame);
}

}  // namespace kelvora::aids
