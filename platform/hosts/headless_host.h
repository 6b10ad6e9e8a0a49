// HeadlessHost: the emulated PC with no window, no speaker and no real time. Its clock is
// virtual (a wait moves it on at once), its mouse is a timeline of scripted events, its
// speaker is a log of tone changes and its screen is the last frame presented, ready to be
// written as a PNG. Its console reads type the script's keys when the script has keys to type
// next; otherwise they take a line of standard input, or its end, at once. The rig and the
// in-process tests run the program on it.
//
// Depends on: the platform library and the PNG file library (for the screen's picture type).
// Cannot: show a window or play sound (it records both), nor take input beyond its script and
// its input stream; a script used up ends the run with status 100. What the program says goes
// to a handler of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/png/png_file.h"

namespace kelvora::platform {

// One step of the input timeline. The first step is due at the mouse reset, or at the console
// read that finds keys to type next; each later one is due `length` after the one before it.
struct ScriptedEvent {
  enum class Kind { move, press, release, key, pause, capture };
  Kind kind = Kind::pause;
  int key = 0;                 // key: a ConsoleInput key, 0 when it types nothing there
  std::optional<Key> named{};  // key: the key as the keyboard hands it during graphics
  bool keys_follow = false;    // pause, capture: the next step that is neither is a key
  int x = 0, y = 0;
  bool at_position = false;  // a press that first moves the pointer to x, y
  int buttons = 0;           // press, release: MouseDriver::kLeft | kRight | kMiddle
  Micros length = 0;
  int line = 0;                 // the script line it comes from
  bool continues_line = false;  // the later half of a line that started with the step before
};

// From `ms` on, the speaker plays `hz` (0: silence).
struct ToneChange {
  std::int64_t ms = 0;
  double hz = 0;
  bool operator==(const ToneChange&) const = default;
};

class HeadlessHost final : public Host {
 public:
  struct Settings {
    std::int64_t calendar_start = 0;  // calendar_time() at virtual time 0
    bool pointing_device = true;
    // Keep every tone change for tones(); otherwise they only go to the tone handler.
    bool keep_tones = false;
    HostSettings host{};  // the aids; the paths are not used
    // Once the script is used up, a wait for input returns instead of ending the run and a
    // wait ends at the last step: another host takes over from there (ContinuingHost).
    bool hands_over_at_end = false;
  };
  // The next step of the mouse timeline; nothing once the script is used up. Steps are taken
  // one at a time as they come due, so a script of any length costs no memory of its own.
  using EventSource = std::function<std::optional<ScriptedEvent>()>;
  // Takes a capture step (a shot or a dump) at the moment it is due; it may read screen().
  using CaptureHandler = std::function<void(const ScriptedEvent&)>;
  // Receives each tone change as it is made.
  using ToneHandler = std::function<void(const ToneChange&)>;
  // Receives each sentence the program says, as it is said.
  using SayHandler = std::function<void(std::string_view)>;

  // The console of a run with no window: standard input a line at a time, and its outputs.
  class Console {
   public:
    virtual ~Console() = default;
    // The next line of input with its '\n' (the last line may have none); empty at the end.
    virtual std::string line() = 0;
    virtual void write(std::string_view text) = 0;
    virtual void write_error(std::string_view text) = 0;  // written through at once
    virtual void flush() = 0;
  };
  // No input, and what is written dropped: the console of a replay that another host stands in
  // front of.
  class NoConsole final : public Console {
   public:
    std::string line() override { return ""; }
    void write(std::string_view) override {}
    void write_error(std::string_view) override {}
    void flush() override {}
  };

  HeadlessHost(Settings settings, std::unique_ptr<Console> console);
  // Console output goes to `out`, error lines to `err`; console reads take `in`.
  HeadlessHost(Settings settings, std::istream& in, std::ostream& out, std::ostream& err);

  void set_script(EventSource next, CaptureHandler on_capture);
  void set_tone_handler(ToneHandler on_tone) { on_tone_ = std::move(on_tone); }
  void set_say_handler(SayHandler on_say) { on_say_ = std::move(on_say); }

  // Every tone change so far, when Settings::keep_tones is set; empty otherwise.
  const std::vector<ToneChange>& tones() const { return tones_; }
  // The last frame presented, without the cursor.
  const IndexedImage& screen() const { return screen_; }
  // Whether the script has started and has no step left.
  bool script_used_up() const { return started_ && !next_; }
  // When the next step is due on the virtual clock, or once the script is used up when its
  // last step has had its length; nothing before the script has started.
  std::optional<Micros> next_step_due() const {
    if (!started_) return std::nullopt;
    return next_due_;
  }
  // What the speaker plays now (0: silence).
  double tone_hz() const { return tone_hz_; }
  // What a shot shows: the last frame presented, with the pegs' marks over it while they are
  // on (Settings::host.symbols, switched by the script's F2), at the screen's own size.
  IndexedImage shot() const;
  // The script line of the first step of a line that has not started yet; nothing when every
  // line has. Reads on in the script past the later half of a line already started.
  std::optional<int> first_line_left();

  void attach_keyboard(Keyboard* keyboard) override { keyboard_ = keyboard; }
  bool open_display(int width, int height) override;
  void close_display() override {}
  void present(const Frame& frame) override;
  void poll_input(MouseDriver& mouse, bool idle) override;
  void wait_until(Micros until, MouseDriver& mouse) override;
  void set_tone(Micros at, double hz) override;
  bool has_pointing_device() override;
  Micros now() override { return now_; }
  std::int64_t calendar_time() override;
  void write_console(std::string_view text) override;
  void write_error(std::string_view text) override;
  void flush_console() override;
  void read_console(ConsoleInput& input, Micros until) override;
  void say(std::string_view sentence) override {
    if (on_say_) on_say_(sentence);
  }

 private:
  bool step_due(Micros by) const;
  // Whether the next step that is neither a pause nor a capture types a key.
  bool typing_next() const;
  void start_script();
  // Applies every step due by now; captures only when `take_captures`. True if any was.
  bool apply_due(MouseDriver& mouse, bool take_captures);
  void apply(const ScriptedEvent& event, MouseDriver& mouse);
  // The step after the current one becomes due `length` after `at`.
  void finish_step(Micros at);

  Settings settings_;
  std::unique_ptr<Console> console_;

  Micros now_ = 0;
  EventSource source_;
  CaptureHandler on_capture_;
  bool started_ = false;
  std::optional<ScriptedEvent> next_;  // the next step of the script
  Micros next_due_ = 0;                // its due time, once the script has started

  ToneHandler on_tone_;
  SayHandler on_say_;
  double tone_hz_ = 0;  // what the speaker plays now
  std::vector<ToneChange> tones_;
  IndexedImage screen_;
  std::vector<PegMark> marks_;
  bool symbols_;
  bool presented_ = false;
  std::uint64_t presented_version_ = 0;
  ShownScreen shown_ = ShownScreen::text;
  Keyboard* keyboard_ = nullptr;
};

}  // namespace kelvora::platform
