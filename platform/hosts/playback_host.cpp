// Playing a recording at its pace on the live host, then handing over to the live host.
#include "platform/hosts/playback_host.h"

#include <algorithm>
#include <utility>

#include "platform/mouse_driver.h"

namespace kelvora::platform {

PlaybackHost::PlaybackHost(Host& live, std::int64_t calendar_start,
                           HeadlessHost::EventSource events, std::function<void(Micros)> taken_over)
    : live_host_(live),
      recording_({.calendar_start = calendar_start}, std::make_unique<HeadlessHost::NoConsole>()),
      taken_over_(std::move(taken_over)),
      base_live_(live.now()) {
  recording_.set_script(std::move(events), [](const ScriptedEvent&) {});
  live_host_.attach_keyboard(&live_keys_);
}

void PlaybackHost::attach_keyboard(Keyboard* keyboard) {
  program_keyboard_ = keyboard;
  if (live_) live_host_.attach_keyboard(keyboard);
}

Micros PlaybackHost::clock_at(Micros at) const {
  if (paused_ && !live_) return base_clock_;
  return base_clock_ + (at - base_live_) * speed_;
}

std::optional<Micros> PlaybackHost::live_time_of(Micros clock) const {
  if (paused_ && !live_) return std::nullopt;
  if (clock <= base_clock_) return base_live_;
  return base_live_ + (clock - base_clock_ + speed_ - 1) / speed_;
}

void PlaybackHost::rebase() {
  const Micros now = live_host_.now();
  base_clock_ = clock_at(now);
  base_live_ = now;
}

void PlaybackHost::take_live_input() {
  live_host_.poll_input(live_mouse_, false);
  while (std::optional<Key> key = live_keys_.take()) {
    if (*key == Key::space) {
      rebase();
      paused_ = !paused_;
      // The speaker stands still with the recording, and sounds on with it.
      if (tone_hz_ > 0) live_host_.set_tone(live_host_.now(), paused_ ? 0 : tone_hz_);
    } else if (*key == Key::f5) {
      rebase();
      speed_ = speed_ >= kFastest ? 1 : speed_ * 2;
    }
  }
}

bool PlaybackHost::recording_over() {
  return recording_.script_used_up() &&
         clock_at(live_host_.now()) >= recording_.next_step_due().value_or(0);
}

void PlaybackHost::play_due(MouseDriver& mouse) {
  recording_.wait_until(std::max(recording_.now(), clock_at(live_host_.now())), mouse);
}

void PlaybackHost::hand_over() {
  rebase();
  live_ = true;
  paused_ = false;
  speed_ = 1;
  live_host_.attach_keyboard(program_keyboard_);
  taken_over_(recording_.now() - reset_at_);
}

void PlaybackHost::wait_live(std::optional<Micros> until) {
  const Micros now = live_host_.now();
  live_host_.wait_until(std::min(until.value_or(now + kSlice), now + kSlice), live_mouse_);
}

bool PlaybackHost::open_display(int width, int height) {
  recording_.open_display(width, height);
  return live_host_.open_display(width, height);
}

// The last step taken here is the program's to answer before the live host takes over, at
// its next call.
void PlaybackHost::poll_input(MouseDriver& mouse, bool idle) {
  if (!live_ && recording_over()) hand_over();
  if (live_) return live_host_.poll_input(mouse, idle);
  take_live_input();
  const std::uint64_t before = mouse.input_version();
  play_due(mouse);
  if (!idle || mouse.input_version() != before) return;
  // Nothing came: wait for the next step (or the recording's end), or for a key that changes
  // when it comes.
  const std::optional<Micros> due = recording_.next_step_due();
  wait_live(due ? live_time_of(*due) : std::nullopt);
  take_live_input();
  play_due(mouse);
}

// A wait the recording ends in goes on live for its rest.
void PlaybackHost::wait_until(Micros until, MouseDriver& mouse) {
  while (!live_) {
    take_live_input();
    recording_.wait_until(std::max(recording_.now(), std::min(clock_at(live_host_.now()), until)),
                          mouse);
    if (recording_over()) {
      hand_over();
      break;
    }
    if (clock_at(live_host_.now()) >= until) return;
    std::optional<Micros> end = live_time_of(until);
    if (const std::optional<Micros> due = recording_.next_step_due(); due && end)
      end = std::min(*end, *live_time_of(*due));
    wait_live(end);
  }
  if (std::optional<Micros> end = live_time_of(until)) live_host_.wait_until(*end, mouse);
}

void PlaybackHost::set_tone(Micros at, double hz) {
  tone_hz_ = hz;
  if (paused_ && !live_) return;
  live_host_.set_tone(live_time_of(at).value_or(live_host_.now()), hz);
}

bool PlaybackHost::has_pointing_device() {
  // The recording's script starts here, on the program's clock.
  recording_.wait_until(std::max(recording_.now(), clock_at(live_host_.now())), live_mouse_);
  recording_.has_pointing_device();
  return live_host_.has_pointing_device();
}

void PlaybackHost::move_pointer(int x, int y) {
  if (live_) live_host_.move_pointer(x, y);
}

void PlaybackHost::mouse_reset(Micros waited) {
  reset_at_ = recording_.now();
  live_host_.mouse_reset(waited);
}

std::int64_t PlaybackHost::calendar_time() {
  return live_ ? live_host_.calendar_time() : recording_.calendar_time();
}

void PlaybackHost::read_console(ConsoleInput& input, Micros until) {
  if (live_) return live_host_.read_console(input, *live_time_of(until));
  recording_.read_console(input, until);
}

}  // namespace kelvora::platform
