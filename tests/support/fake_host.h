// FakeHost: a scripted host for unit tests. Its clock is virtual and moves only when the
// program waits or idles (or when a test sets it); queued input lands in the mouse model when
// the clock reaches its time. It records what the program showed, played and wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/mouse_driver.h"

namespace kelvora::test {

class FakeHost : public platform::Host {
 public:
  using Micros = platform::Micros;
  using MouseDriver = platform::MouseDriver;

  struct Presented {
    Micros at;  // the virtual clock when the frame was shown
    std::uint64_t version;
    std::uint64_t picture_version;
    int width, height;
    bool cursor_visible;
    int cursor_x, cursor_y;
    platform::ShownScreen screen;
  };
  struct Tone {
    Micros at;
    double hz;
  };
  struct Input {
    enum class Kind { kMove, kDown, kUp, kReleaseAll };
    Micros at;
    Kind kind;
    int x = 0, y = 0;  // kMove
    int button = 0;    // kDown, kUp
  };

  // The script. Inputs at the same time land in the order they were queued.
  void move_at(Micros at, int x, int y) { queue({at, Input::Kind::kMove, x, y, 0}); }
  void press_at(Micros at, int button) { queue({at, Input::Kind::kDown, 0, 0, button}); }
  void release_at(Micros at, int button) { queue({at, Input::Kind::kUp, 0, 0, button}); }
  void release_all_at(Micros at) { queue({at, Input::Kind::kReleaseAll}); }
  // Moves to (x, y) and clicks the left button there, holding it for `hold`.
  void click_at(Micros at, int x, int y, Micros hold = 50'000) {
    move_at(at, x, y);
    press_at(at, MouseDriver::kLeft);
    release_at(at + hold, MouseDriver::kLeft);
  }
  std::size_t pending_inputs() const { return inputs_.size(); }

  // Settings.
  bool display_ok = true;
  std::string display_reason;  // what display_failure says
  bool pointing_device = true;
  std::int64_t calendar = 0;
  std::string input;           // what console reads take, a line at a time, then the end
  int script_end_status = 99;  // RunEnded status when the program idles with nothing queued
  Micros clock = 0;            // tests may move it on to stand for time spent computing

  // The record.
  int opened_width = 0, opened_height = 0;
  bool display_open = false;
  std::vector<Presented> presents;
  std::vector<Tone> tones;
  std::vector<bool> polls;    // the idle flag of every poll_input
  std::vector<Micros> waits;  // the moment each wait lasted until: the PC's logical time then
  std::vector<std::pair<int, int>> pointer_moves;
  std::vector<Micros> resets;  // what each mouse reset said the program had waited
  std::string console, errors;
  int flushes = 0;

  bool open_display(int width, int height) override {
    opened_width = width;
    opened_height = height;
    display_open = display_ok;
    return display_ok;
  }
  void close_display() override { display_open = false; }
  std::string display_failure() override { return display_reason; }

  void present(const platform::Frame& frame) override {
    presents.push_back({clock, frame.version, frame.picture_version, frame.width, frame.height,
                        frame.cursor_visible, frame.cursor_x, frame.cursor_y, frame.screen});
  }

  // Delivers what is due; when the program idles with nothing due, the clock jumps to the
  // next queued input, and with nothing queued the script is over.
  void poll_input(MouseDriver& mouse, bool idle) override {
    polls.push_back(idle);
    if (deliver_until(clock, mouse) || !idle) return;
    if (inputs_.empty()) throw platform::RunEnded{script_end_status};
    clock = inputs_.front().at;
    deliver_until(clock, mouse);
  }

  void wait_until(Micros until, MouseDriver& mouse) override {
    waits.push_back(until);
    deliver_until(until, mouse);
    clock = std::max(clock, until);
  }

  void set_tone(Micros at, double hz) override { tones.push_back({at, hz}); }
  bool has_pointing_device() override { return pointing_device; }
  void move_pointer(int x, int y) override { pointer_moves.emplace_back(x, y); }
  void mouse_reset(Micros waited) override { resets.push_back(waited); }
  Micros now() override { return clock; }
  std::int64_t calendar_time() override { return calendar; }

  void write_console(std::string_view text) override { console += text; }
  void write_error(std::string_view text) override { errors += text; }
  void flush_console() override { ++flushes; }
  void read_console(platform::ConsoleInput& in, Micros /*until*/) override {
    std::size_t end = std::min(input.find('\n', read_), input.size());
    if (end < input.size()) ++end;
    in.input(std::string_view(input).substr(read_, end - read_));
    read_ = end;
  }

 private:
  void queue(const Input& in) {
    auto later = std::upper_bound(inputs_.begin(), inputs_.end(), in.at,
                                  [](Micros at, const Input& queued) { return at < queued.at; });
    inputs_.insert(later, in);
  }

  // Applies every input due by `until`, moving the clock to each; true when any landed.
  bool deliver_until(Micros until, MouseDriver& mouse) {
    bool any = false;
    while (!inputs_.empty() && inputs_.front().at <= until) {
      const Input in = inputs_.front();
      inputs_.pop_front();
      clock = std::max(clock, in.at);
      switch (in.kind) {
        case Input::Kind::kMove:
          mouse.pointer_moved(in.x, in.y);
          break;
        case Input::Kind::kDown:
          mouse.button_changed(in.button, true);
          break;
        case Input::Kind::kUp:
          mouse.button_changed(in.button, false);
          break;
        case Input::Kind::kReleaseAll:
          mouse.release_all();
          break;
      }
      any = true;
    }
    return any;
  }

  std::deque<Input> inputs_;
  std::size_t read_ = 0;
};

}  // namespace kelvora::test
