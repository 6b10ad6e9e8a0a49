// The emulated PC: logical time, the speaker's divisor, presenting frames, idling while the
// program polls the mouse, and the console on the text screen.
#include "platform/pc.h"

#include <algorithm>
#include <limits>

namespace kelvora::platform {

namespace {
constexpr unsigned kTimerClock = 1193181;  // Hz of the PC's programmable interval timer
// Marks the versions of text screen frames, so that no version of one screen is taken for
// the other's.
constexpr std::uint64_t kTextFrames = std::uint64_t{1} << 63;
}  // namespace

Pc::Pc(Host& host) : host_(host), graphics_(host, text_), time_(host.now()) {
  host_.attach_keyboard(&keyboard_);
}

Pc::~Pc() {
  host_.attach_keyboard(nullptr);
}

Micros Pc::present() {
  if (!graphics_.active()) {
    const Micros next_blink = text_.blink(host_.now());
    Frame frame = text_.frame();
    frame.version = frame.picture_version = text_.version() | kTextFrames;
    if (aids_ != nullptr) aids_->presenting(frame);
    host_.present(frame);
    return next_blink;
  }
  Frame frame = graphics_.frame();
  frame.cursor_visible = mouse_.cursor_visible();
  frame.cursor_x = mouse_.x();
  frame.cursor_y = mouse_.y();
  frame.picture_version = graphics_.version();
  frame.version = frame.picture_version + (mouse_.cursor_version() << 40);
  if (aids_ != nullptr) aids_->presenting(frame);
  host_.present(frame);
  return std::numeric_limits<Micros>::max();
}

MouseRegs Pc::mouse(const MouseRegs& in) {
  switch (in.ax) {
    case kMouseReset:
      // The reset fits the pointer's range to the current screen mode.
      mouse_.set_present(host_.has_pointing_device());
      mouse_.set_screen(kScreenWidth, graphics_.height());
      host_.mouse_reset(waited_);
      return mouse_.call(in);
    case kMouseSetPosition: {
      MouseRegs out = mouse_.call(in);
      host_.move_pointer(mouse_.x(), mouse_.y());
      return out;
    }
    case kMouseReadPress: {
      // A query that follows an empty one means the program is polling for input: let the
      // host wait for it instead of spinning. Not while input came that this button's query
      // has not seen yet: it may have come during a query of another button, nor while the
      // aids hold input of their own for the coming queries.
      const auto button = static_cast<std::size_t>(std::clamp(in.bx, 0, 2));
      const bool idle = last_query_empty_ && input_seen_[button] == mouse_.input_version() &&
                        (aids_ == nullptr || !aids_->input_waiting());
      present();
      host_.poll_input(mouse_, idle);
      if (aids_ != nullptr) aids_->press_query(mouse_);
      MouseRegs out = mouse_.call(in);
      last_query_empty_ = out.bx == 0;
      input_seen_[button] = mouse_.input_version();
      return out;
    }
    default:
      return mouse_.call(in);
  }
}

void Pc::write(std::string_view text) {
  host_.write_console(text);
  text_.write(text);
}

void Pc::write_error(std::string_view text) {
  host_.write_error(text);
  text_.write(text);
}

// What was flushed is on the screen at once, also when nothing follows it.
void Pc::flush() {
  host_.flush_console();
  if (!graphics_.active()) present();
}

int Pc::getchar() {
  if (!console_.has_pending()) {
    host_.flush_console();
    console_.begin_line();
    while (console_.reading()) host_.read_console(console_, present());
  }
  return console_.take();
}

void Pc::sound(unsigned frequency) {
  frequency &= 0xFFFFu;  // the speaker's argument is a 16-bit word
  if (frequency <= 18) return;
  unsigned divisor = kTimerClock / frequency;
  catch_up();
  sounding_ = true;
  host_.set_tone(time_, static_cast<double>(kTimerClock) / divisor);
}

void Pc::nosound() {
  catch_up();
  sounding_ = false;
  host_.set_tone(time_, 0.0);
}

void Pc::delay(unsigned milliseconds) {
  wait(static_cast<Micros>(milliseconds) * 1000);
}

void Pc::sleep(unsigned seconds) {
  wait(static_cast<Micros>(seconds) * 1'000'000);
}

// Logical time stands still while the program computes or polls the mouse; when it has
// fallen too far behind in silence, it starts again from now, so that the first tone after a
// pause is stamped when it is played and the wait after it keeps its length. While the
// speaker sounds it keeps to the sound's own timeline: a stall then comes out of the audio
// output's latency instead of stretching the tone being played.
void Pc::catch_up() {
  if (sounding_) return;
  Micros now = host_.now();
  if (now - time_ > kMaxLag) time_ = now;
}

void Pc::wait(Micros length) {
  catch_up();
  present();
  time_ += length;
  waited_ += length;
  last_query_empty_ = false;
  host_.wait_until(time_, mouse_);
}

}  // namespace kelvora::platform
