// The emulated PC as the program sees it: the graphics library, the text screen, the mouse
// driver behind its interrupt entry, the speaker, the waits of the run-time, its random
// numbers, calendar time and console. It keeps the logical time that stamps tones and paces
// waits, and presents a changed frame of the screen it shows (graphics while they are on, the
// text screen otherwise) at every mouse query, at the start of every wait, at every flush of
// the console and while the console is read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/aids_hook.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/text_screen.h"

namespace kelvora::platform {

// The run-time's pseudo-random generator: the same seed gives the same numbers everywhere.
class Rng {
 public:
  static constexpr int kRandMax = 32767;
  void srand(unsigned seed) { state_ = seed & 0xFFFFu; }
  int rand() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_ = 1;
};

class Pc {
 public:
  // A wait or a tone that comes more than this far behind the monotonic clock, while the
  // speaker is silent, starts from now.
  static constexpr Micros kMaxLag = 20'000;

  explicit Pc(Host& host);
  // Takes its keyboard back from the host.
  ~Pc();

  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }
  TextScreen& text_screen() { return text_; }
  const TextScreen& text_screen() const { return text_; }
  MouseDriver& mouse_driver() { return mouse_; }
  Keyboard& keyboard() { return keyboard_; }
  Host& host() { return host_; }
  // The aids called at every press query and every frame presented (nullptr: none). Not
  // owned; it must outlive the PC's use or be taken away first.
  void set_aids(AidsHook* aids) { aids_ = aids; }

  // The mouse interrupt: function number in ax.
  MouseRegs mouse(const MouseRegs& in);

  // Speaker and waits.
  void sound(unsigned frequency);
  void nosound();
  void delay(unsigned milliseconds);
  void sleep(unsigned seconds);

  // Run-time services.
  int rand() { return rng_.rand(); }
  void srand(unsigned seed) { rng_.srand(seed); }
  std::int64_t time() { return host_.calendar_time(); }
  // Console output: standard output (or the host's error line) and the text screen.
  void write(std::string_view text);
  void write_error(std::string_view text);
  void flush();
  // A character of standard input, read a line at a time; -1 at the end of input.
  int getchar();

  // Shows the current screen and returns when its picture next changes of itself: on the
  // text screen the cursor blinks by the host's clock; the graphics screen never does.
  Micros present();

 private:
  void catch_up();
  void wait(Micros length);

  Host& host_;
  TextScreen text_;
  Console console_{text_};
  Graphics graphics_;
  MouseDriver mouse_;
  Keyboard keyboard_;
  AidsHook* aids_ = nullptr;
  Rng rng_;
  Micros time_;
  Micros waited_ = 0;  // the length of every wait so far, without the catching up
  bool last_query_empty_ = false;
  // The driver's input version each button's press query last saw.
  std::array<std::uint64_t, 3> input_seen_{};
  bool sounding_ = false;
};

}  // namespace kelvora::platform
