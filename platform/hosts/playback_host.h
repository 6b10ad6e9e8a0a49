// PlaybackHost: a recording played in the window at the pace it was played. The program runs
// on the live host, shown and heard as it goes, but sees only the recording's input, taken
// from the headless host's timeline (the rig's replay) on a clock of its own: the live clock,
// run at the chosen speed and standing still while paused. The live host's pointer and keys do
// not reach the program meanwhile; Space pauses and goes on, F5 doubles the speed (up to eight
// times, then back to the recording's own pace). When the recording is used up the live host
// takes over, as after continuing a game: the program's clock runs on at the live pace from
// where it stood.
//
// Depends on: the headless host. Cannot: pause inside the program's own computing (it pauses at
// its next wait or query), nor play the recording backwards.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/headless_host.h"
#include "platform/keyboard.h"

namespace kelvora::platform {

class PlaybackHost final : public Host {
 public:
  static constexpr int kFastest = 8;  // times the recording's pace
  // The longest the live host is waited for at once: so long may Space or F5 take.
  static constexpr Micros kSlice = 50'000;

  // `calendar_start` is the recording's calendar at virtual time 0; `events` its script.
  // `taken_over` is called once when the live host takes over, with how far into the script the
  // recording came (from the mouse reset).
  PlaybackHost(Host& live, std::int64_t calendar_start, HeadlessHost::EventSource events,
               std::function<void(Micros script_time)> taken_over);

  bool live() const { return live_; }
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

  void attach_keyboard(Keyboard* keyboard) override;
  bool open_display(int width, int height) override;
  std::string display_failure() override { return live_host_.display_failure(); }
  void close_display() override { live_host_.close_display(); }
  void present(const Frame& frame) override { live_host_.present(frame); }
  void poll_input(MouseDriver& mouse, bool idle) override;
  void wait_until(Micros until, MouseDriver& mouse) override;
  void set_tone(Micros at, double hz) override;
  bool has_pointing_device() override;
  void move_pointer(int x, int y) override;
  void mouse_reset(Micros waited) override;
  Micros now() override { return clock_at(live_host_.now()); }
  std::int64_t calendar_time() override;
  void write_console(std::string_view text) override { live_host_.write_console(text); }
  void write_error(std::string_view text) override { live_host_.write_error(text); }
  void flush_console() override { live_host_.flush_console(); }
  void read_console(ConsoleInput& input, Micros until) override;
  void say(std::string_view sentence) override { live_host_.say(sentence); }
  bool mirrors_console() const override { return live_host_.mirrors_console(); }
  void show_board(const std::vector<BoardRow>& rows) override { live_host_.show_board(rows); }

 private:
  // The program's clock at live time `at`, and the live time at which it shows `clock`
  // (nothing while paused).
  Micros clock_at(Micros at) const;
  std::optional<Micros> live_time_of(Micros clock) const;
  // The program's clock runs on from here at the current speed, or stands still.
  void rebase();
  // Takes the live host's input into our own driver and keyboard, and acts on Space and F5.
  void take_live_input();
  // Whether the recording's last step has had its length.
  bool recording_over();
  // Applies the recording's steps due by now.
  void play_due(MouseDriver& mouse);
  void hand_over();
  // Waits for live input until live time `until` at most, a slice at a time.
  void wait_live(std::optional<Micros> until);

  Host& live_host_;
  HeadlessHost recording_;
  std::function<void(Micros)> taken_over_;
  Keyboard* program_keyboard_ = nullptr;
  Keyboard live_keys_;      // what the live keyboard types while the recording plays
  MouseDriver live_mouse_;  // where the live pointer goes meanwhile
  bool live_ = false;
  bool paused_ = false;
  int speed_ = 1;
  Micros base_live_ = 0;   // live time of the last rebase
  Micros base_clock_ = 0;  // the program's clock then
  Micros reset_at_ = 0;    // the program's clock at the mouse reset, where the script starts
  double tone_hz_ = 0;     // what the program's speaker plays
};

}  // namespace kelvora::platform
