// ContinuingHost: a recorded session played again at once, then the live host from where it
// stopped. While it catches up the program runs on the headless host's virtual clock under the
// record's script (the rig's own replay): nothing is shown, nothing sounds, console output is
// held back. When the script is used up, the live host takes over: its clock is read shifted so
// that time runs on from the virtual clock's moment, the frame the program shows is presented,
// a tone that sounds at the cut goes on, and a wait the cut fell into plays its rest live.
//
// Depends on: the headless host. Cannot: tell whether the program arrived where the record was
// cut: the `arrived` check, called once as it goes live with how far into the script the
// replay came (from the mouse reset), does; it ends the run with ContinueRefused when it says no.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/headless_host.h"

namespace kelvora::platform {

// Thrown when the caught-up program is not where the record says the session was cut.
struct ContinueRefused {};

class ContinuingHost final : public Host {
 public:
  // `calendar_start` is the record's calendar at virtual time 0; `events` its script.
  ContinuingHost(Host& live, std::int64_t calendar_start, HeadlessHost::EventSource events,
                 std::function<bool(Micros script_time)> arrived);

  // True once the live host has taken over.
  bool live() const { return live_; }

  // Keys go to the PC both while catching up and live.
  void attach_keyboard(Keyboard* keyboard) override {
    replay_.attach_keyboard(keyboard);
    live_host_.attach_keyboard(keyboard);
  }
  bool open_display(int width, int height) override;
  std::string display_failure() override { return live_host_.display_failure(); }
  void close_display() override { live_host_.close_display(); }
  void present(const Frame& frame) override;
  void poll_input(MouseDriver& mouse, bool idle) override;
  void wait_until(Micros until, MouseDriver& mouse) override;
  void set_tone(Micros at, double hz) override;
  bool has_pointing_device() override;
  void move_pointer(int x, int y) override;
  void mouse_reset(Micros waited) override;
  Micros now() override;
  std::int64_t calendar_time() override;
  void write_console(std::string_view text) override;
  void write_error(std::string_view text) override;
  void flush_console() override;
  void read_console(ConsoleInput& input, Micros until) override;
  // What the screen shows is said and tabled once the player can see it.
  void say(std::string_view sentence) override {
    if (live_) live_host_.say(sentence);
  }
  bool mirrors_console() const override { return live_host_.mirrors_console(); }
  void show_board(const std::vector<BoardRow>& rows) override {
    if (live_) live_host_.show_board(rows);
  }

 private:
  // Hands over to the live host once the script is used up; true when live.
  bool go_live_if_done(MouseDriver* mouse);

  Host& live_host_;
  std::string held_output_;
  HeadlessHost replay_;
  std::function<bool(Micros)> arrived_;
  Micros reset_at_ = 0;  // the virtual clock at the mouse reset, where the script starts
  bool live_ = false;
  Micros shift_ = 0;                 // live clock less virtual clock, once live
  std::optional<Frame> last_frame_;  // the last frame presented while catching up
};

}  // namespace kelvora::platform
