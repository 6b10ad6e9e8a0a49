// The headless host's virtual clock, its input timeline and its console reads. Depends on the
// standard library only; cannot take input that is not in the script or its input stream.
//
// A step is due at the previous step's due time plus that step's length. Mouse steps take
// effect at their due time: inside a wait as the clock passes them, or when a wait for input
// moves the clock on to them. A capture due inside a wait is taken there; one that is due
// but was not passed by a wait is taken at the next wait for input, and every later step then
// becomes due that much later. Only the next step is ever scheduled, so the shift needs no
// bookkeeping: the step after a capture is due its length after the moment it was taken.
//
// A console read types the script's keys when the next step is a key, or a pause or a capture
// that keys follow: the script starts there if it has not, and the read passes its pauses and
// captures, one key a call. Otherwise it takes standard input at once.
#include "platform/hosts/headless_host.h"

#include <algorithm>
#include <utility>

#include "platform/colors.h"
#include "platform/keys_table.h"
#include "platform/peg_marks.h"

namespace kelvora::platform {

namespace {

constexpr int kButtons[] = {MouseDriver::kLeft, MouseDriver::kRight, MouseDriver::kMiddle};

}  // namespace

HeadlessHost::HeadlessHost(Settings settings, std::unique_ptr<Console> console)
    : settings_(settings), console_(std::move(console)), symbols_(settings.host.symbols) {}

void HeadlessHost::set_script(EventSource next, CaptureHandler on_capture) {
  source_ = std::move(next);
  on_capture_ = std::move(on_capture);
  next_ = source_();
}

std::optional<int> HeadlessHost::first_line_left() {
  while (next_ && next_->continues_line) next_ = source_();
  if (!next_) return std::nullopt;
  return next_->line;
}

bool HeadlessHost::open_display(int /*width*/, int /*height*/) {
  return true;
}

void HeadlessHost::present(const Frame& frame) {
  if (presented_ && frame.version == presented_version_) return;
  // In place, so the screen's storage is reused from frame to frame.
  screen_.width = frame.width;
  screen_.height = frame.height;
  screen_.pixels.assign(frame.pixels,
                        frame.pixels + static_cast<std::ptrdiff_t>(frame.width) * frame.height);
  screen_.palette = *frame.palette;
  marks_.assign(frame.marks.begin(), frame.marks.end());
  presented_ = true;
  presented_version_ = frame.version;
  shown_ = frame.screen;
}

IndexedImage HeadlessHost::shot() const {
  IndexedImage image = screen_;
  if (!symbols_ || image.pixels.empty()) return image;
  const MarkView view{{0, 0, image.width, image.height}, image.width, image.height};
  mark_spans(
      marks_, view, {0, 0, image.width, image.height}, [&](int y, int from, int to, MarkInk ink) {
        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + from,
                    to - from, ink == MarkInk::black ? BLACK : WHITE);
      });
  return image;
}

bool HeadlessHost::step_due(Micros by) const {
  return started_ && next_ && next_due_ <= by;
}

void HeadlessHost::start_script() {
  if (started_) return;
  started_ = true;
  next_due_ = now_;
}

void HeadlessHost::finish_step(Micros at) {
  next_due_ = at + next_->length;
  next_ = source_();
}

void HeadlessHost::apply(const ScriptedEvent& event, MouseDriver& mouse) {
  switch (event.kind) {
    case ScriptedEvent::Kind::move:
      mouse.pointer_moved(event.x, event.y);
      break;
    case ScriptedEvent::Kind::press:
    case ScriptedEvent::Kind::release: {
      bool down = event.kind == ScriptedEvent::Kind::press;
      if (down && event.at_position) mouse.pointer_moved(event.x, event.y);
      for (int button : kButtons)
        if (event.buttons & button) mouse.button_changed(button, down);
      break;
    }
    case ScriptedEvent::Kind::key:
      // On the text screen, a key the program does not read from its console is lost. F1..F3
      // are the host's own: F2 switches the marks.
      if (shown_ != ShownScreen::graphics || !event.named) break;
      if (host_key(*event.named)) {
        if (*event.named == Key::f2) symbols_ = !symbols_;
      } else if (keyboard_ != nullptr) {
        keyboard_->pressed(*event.named);
      }
      break;
    case ScriptedEvent::Kind::pause:
    case ScriptedEvent::Kind::capture:
      break;
  }
}

bool HeadlessHost::apply_due(MouseDriver& mouse, bool take_captures) {
  bool applied = false;
  while (step_due(now_)) {
    const ScriptedEvent event = *next_;
    if (event.kind == ScriptedEvent::Kind::capture) {
      if (!take_captures) break;
      on_capture_(event);
      finish_step(now_);
    } else {
      apply(event, mouse);
      finish_step(next_due_);
    }
    applied = true;
  }
  return applied;
}

void HeadlessHost::poll_input(MouseDriver& mouse, bool idle) {
  start_script();
  if (!idle) {
    apply_due(mouse, false);
    return;
  }
  if (apply_due(mouse, true)) return;
  if (!next_) {
    if (settings_.hands_over_at_end) return;
    throw RunEnded{kStatusScriptUsedUp};
  }
  now_ = next_due_;
  apply_due(mouse, true);
}

void HeadlessHost::wait_until(Micros until, MouseDriver& mouse) {
  const Micros start = now_;
  Micros last_step = now_;
  while (step_due(until)) {
    last_step = next_due_;
    const ScriptedEvent event = *next_;
    if (event.kind == ScriptedEvent::Kind::capture) {
      // Due when this wait began, so not passed by it: taken at the next wait for input.
      if (next_due_ <= start) break;
      now_ = next_due_;
      on_capture_(event);
    } else {
      apply(event, mouse);
    }
    finish_step(next_due_);
  }
  // The rest of a wait the script ends in is the next host's.
  if (started_ && !next_ && settings_.hands_over_at_end) until = std::min(until, last_step);
  now_ = std::max(now_, until);
}

void HeadlessHost::set_tone(Micros at, double hz) {
  // A tone stamped behind the virtual clock starts when the call comes, as on a speaker.
  if (hz == tone_hz_) return;
  tone_hz_ = hz;
  const ToneChange change{std::max(at, now_) / 1000, hz};
  if (settings_.keep_tones) tones_.push_back(change);
  if (on_tone_) on_tone_(change);
}

bool HeadlessHost::has_pointing_device() {
  start_script();
  return settings_.pointing_device;
}

std::int64_t HeadlessHost::calendar_time() {
  return settings_.calendar_start + now_ / 1'000'000;
}

void HeadlessHost::write_console(std::string_view text) {
  console_->write(text);
}

void HeadlessHost::write_error(std::string_view text) {
  console_->write_error(text);
}

void HeadlessHost::flush_console() {
  console_->flush();
}

bool HeadlessHost::typing_next() const {
  if (!next_) return false;
  switch (next_->kind) {
    case ScriptedEvent::Kind::key:
      return true;
    case ScriptedEvent::Kind::pause:
    case ScriptedEvent::Kind::capture:
      return next_->keys_follow;
    default:
      return false;
  }
}

// One key at a time, so that the PC shows it before the next step: a shot after a key sees
// it echoed.
void HeadlessHost::read_console(ConsoleInput& input, Micros until) {
  if (typing_next()) {
    start_script();
    while (step_due(until)) {
      const ScriptedEvent event = *next_;
      now_ = std::max(now_, next_due_);
      if (event.kind == ScriptedEvent::Kind::capture) {
        on_capture_(event);
        finish_step(now_);
      } else if (event.kind == ScriptedEvent::Kind::pause) {
        finish_step(next_due_);
      } else if (event.kind == ScriptedEvent::Kind::key) {
        finish_step(next_due_);
        if (event.key == 0) continue;  // a key that types nothing on the console
        input.key(event.key);
        return;
      } else {
        break;
      }
    }
    if (typing_next()) {
      now_ = std::max(now_, until);
      return;
    }
  }
  input.input(console_->line());
}

}  // namespace kelvora::platform
