// The mouse-driver model: cursor nesting, press counting and the last-press position.
#include "platform/mouse_driver.h"

#include <algorithm>

namespace kelvora::platform {

namespace {
// The press record of a button, as function 5 numbers them; -1 for no button of ours.
int button_index(int button) {
  switch (button) {
    case MouseDriver::kLeft:
      return 0;
    case MouseDriver::kRight:
      return 1;
    case MouseDriver::kMiddle:
      return 2;
    default:
      return -1;
  }
}
std::int16_t as16(int v) {
  return static_cast<std::int16_t>(v);
}
}  // namespace

// `out` starts as a copy of `in`, so functions without results, and unknown ones, hand the
// registers back unchanged.
MouseRegs MouseDriver::call(const MouseRegs& in) {
  MouseRegs out = in;
  if (!present_) {
    out.ax = 0;
    return out;
  }
  switch (in.ax) {
    case kMouseReset:
      return reset();
    case kMouseShowCursor:
      // Shows do not add up beyond 0: after two hides from 0 it takes two shows, at -2 and -1, and
      // only the second changes the version.
      if (visibility_ < 0 && ++visibility_ == 0) ++cursor_version_;
      break;
    case kMouseHideCursor:
      // Compares the value before the decrement, so only the hide that takes 0 to -1 counts as a
      // change.
      if (visibility_-- == 0) ++cursor_version_;
      break;
    case kMouseSetPosition:
      move_to(as16(in.cx), as16(in.dx));
      break;
    case kMouseReadPress: {
      // A button number out of range reads the nearest record: 7 reads the middle button's.
      int index = std::clamp(in.bx, 0, 2);
      PressRecord& record = presses_[static_cast<std::size_t>(index)];
      out.ax = held_;
      out.bx = record.count;
      out.cx = record.x;
      out.dx = record.y;
      // Reading clears the count but keeps the position, so a second read gives 0 presses at the
      // same place.
      record.count = 0;
      break;
    }
    default:
      break;
  }
  return out;
}

MouseRegs MouseDriver::reset() {
  visibility_ = -1;
  presses_ = {};
  move_to(width_ / 2, height_ / 2);
  // Bumped even when the pointer was already at the centre, since the cursor may just have been
  // hidden.
  ++cursor_version_;
  MouseRegs out;
  out.ax = -1;
  out.bx = 2;
  return out;
}

void MouseDriver::set_screen(int width, int height) {
  width_ = width;
  height_ = height;
  // Pulls the pointer inside the new size: x 639 becomes 319 at width 320.
  move_to(x_, y_);
}

void MouseDriver::move_to(int x, int y) {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  if (x != x_ || y != y_) ++cursor_version_;
  x_ = x;
  y_ = y;
}

void MouseDriver::pointer_moved(int x, int y) {
  ++input_version_;
  move_to(x, y);
  if (observer_ != nullptr) observer_->moved(x_, y_);
}

void MouseDriver::button_changed(int button, bool down) {
  if (button_index(button) < 0) return;
  ++input_version_;
  if (observer_ != nullptr) down ? observer_->pressed(button) : observer_->released(button);
  if (down) {
    // A repeated down for a button already held adds no press and leaves the recorded position
    // alone.
    if (!(held_ & button)) {
      PressRecord& record = presses_[static_cast<std::size_t>(button_index(button))];
      ++record.count;
      record.x = x_;
      record.y = y_;
    }
    held_ |= button;
  } else {
    held_ &= ~button;
  }
}

void MouseDriver::release_all() {
  ++input_version_;
  held_ = 0;
  if (observer_ != nullptr) observer_->released_all();
}

}  // namespace kelvora::platform
