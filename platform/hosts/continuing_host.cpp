// Catching up on a record with the headless host, then handing over to the live host.
#include "platform/hosts/continuing_host.h"

#include <utility>

#include "platform/mouse_driver.h"

namespace kelvora::platform {

ContinuingHost::ContinuingHost(Host& live, std::int64_t calendar_start,
                               HeadlessHost::EventSource events,
                               std::function<bool(Micros)> arrived)
    : live_host_(live),
      replay_({.calendar_start = calendar_start, .hands_over_at_end = true},
              std::make_unique<HeadlessHost::NoConsole>()),
      arrived_(std::move(arrived)) {
  replay_.set_script(std::move(events), [](const ScriptedEvent&) {});
}

// Called from poll_input and wait_until, the only places where the handover can happen.
bool ContinuingHost::go_live_if_done(MouseDriver* mouse) {
  if (live_) return true;
  if (!replay_.script_used_up()) return false;
  // Checked before anything reaches the live host, so a refused run leaves the held output
  // unwritten and the last frame unshown.
  if (!arrived_(replay_.now() - reset_at_)) throw ContinueRefused{};
  live_ = true;
  // With the live clock at 900 and the virtual one at 5000, shift_ is -4100: now() goes on from
  // 5000, and a wait until 5200 ends at live time 1100.
  shift_ = live_host_.now() - replay_.now();
  // Text held while catching up goes out before anything written live, which keeps the console in
  // order.
  if (!held_output_.empty()) live_host_.write_console(held_output_);
  live_host_.flush_console();
  if (mouse != nullptr) live_host_.move_pointer(mouse->x(), mouse->y());
  if (last_frame_) live_host_.present(*last_frame_);
  if (replay_.tone_hz() > 0) live_host_.set_tone(live_host_.now(), replay_.tone_hz());
  return true;
}

// Both hosts open a display, but only the live one's result counts.
bool ContinuingHost::open_display(int width, int height) {
  replay_.open_display(width, height);
  return live_host_.open_display(width, height);
}

void ContinuingHost::present(const Frame& frame) {
  if (live_) return live_host_.present(frame);
  // Each frame replaces the one before, so the handover presents just the newest.
  last_frame_ = frame;
}

// The last step taken here is the program's to answer before the live host takes over, at
// its next call.
void ContinuingHost::poll_input(MouseDriver& mouse, bool idle) {
  if (go_live_if_done(&mouse)) return live_host_.poll_input(mouse, idle);
  replay_.poll_input(mouse, idle);
}

// A wait the script ends in goes on live for its rest.
void ContinuingHost::wait_until(Micros until, MouseDriver& mouse) {
  if (!go_live_if_done(&mouse)) {
    replay_.wait_until(until, mouse);
    // Asked again because the replayed wait may have used up the script; if not, the wait is
    // already complete.
    if (!go_live_if_done(&mouse)) return;
  }
  live_host_.wait_until(until + shift_, mouse);
}

void ContinuingHost::set_tone(Micros at, double hz) {
  // Stamps come in program time, so they need the same shift as waits to land on the live clock.
  if (live_) return live_host_.set_tone(at + shift_, hz);
  replay_.set_tone(at, hz);
}

bool ContinuingHost::has_pointing_device() {
  replay_.has_pointing_device();  // starts the script, as the rig's does
  return live_host_.has_pointing_device();
}

void ContinuingHost::move_pointer(int x, int y) {
  // Dropped while catching up; go_live_if_done places the pointer where the mouse driver has it.
  if (live_) live_host_.move_pointer(x, y);
}

void ContinuingHost::mouse_reset(Micros waited) {
  // Marks the point that the script time given to arrived_ is measured from.
  reset_at_ = replay_.now();
  live_host_.mouse_reset(waited);
}

Micros ContinuingHost::now() {
  return live_ ? live_host_.now() - shift_ : replay_.now();
}

std::int64_t ContinuingHost::calendar_time() {
  // No shift here: once live, the calendar is the live host's own, not a continuation of the
  // record's.
  return live_ ? live_host_.calendar_time() : replay_.calendar_time();
}

void ContinuingHost::write_console(std::string_view text) {
  if (live_) return live_host_.write_console(text);
  held_output_ += text;
}

void ContinuingHost::write_error(std::string_view text) {
  // Errors are not held back, so they can appear ahead of console text written earlier.
  live_host_.write_error(text);
}

void ContinuingHost::flush_console() {
  if (live_) live_host_.flush_console();
}

void ContinuingHost::read_console(ConsoleInput& input, Micros until) {
  if (live_) return live_host_.read_console(input, until + shift_);
  replay_.read_console(input, until);
}

}  // namespace kelvora::platform
