// The host seam: everything the emulated PC asks of the real world.
//
// A host opens and shows the display, delivers input into the mouse-driver model, plays tones
// at their logical time stamps, waits, tells the time and carries the console: the bytes the
// program writes go to standard output unchanged (the PC shows them on its text screen too),
// and a read of the console takes keys typed in the window or page or standard input. Hosts never
// print text of their own to standard output and never end the process: a host that must end
// the run throws RunEnded, which the entry routine and the rig catch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"

namespace kelvora::platform {

class Keyboard;
class MouseDriver;

// Where a host hands console input while the program reads its console.
class ConsoleInput {
 public:
  static constexpr int kBackspace = '\b';
  static constexpr int kReturn = '\r';

  // A key typed in the window or page: a printable character (' ' .. '~'), kBackspace or
  // kReturn.
  virtual void key(int key) = 0;
  // A line of standard input, with its line end when it has one; empty at the end of input.
  virtual void input(std::string_view line) = 0;

 protected:
  ~ConsoleInput() = default;
};

using Micros = std::int64_t;  // microseconds on the host's monotonic clock

// A rated line of the board as a screen reader's table shows it.
struct BoardRow {
  int line = 0;
  std::string guess;   // the pegs' colours in words
  std::string rating;  // the rating in words
  bool operator==(const BoardRow&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // Opens the display for a width x height screen; false when it cannot be shown.
  virtual bool open_display(int width, int height) = 0;
  // Why the last open_display failed, in words for the player; empty when the host cannot say.
  virtual std::string display_failure() { return {}; }
  virtual void close_display() = 0;

  // Shows a finished frame. Called at every mouse query and at the start of every wait; a
  // host may skip frames whose version it has already shown.
  virtual void present(const Frame& frame) = 0;

  // Delivers pending input into the mouse model. With `idle` set the program is waiting for
  // input: a real host may block briefly for the next event, a virtual one moves its clock on.
  virtual void poll_input(MouseDriver& mouse, bool idle) = 0;

  // Waits until the monotonic clock reaches `until`, still taking input.
  virtual void wait_until(Micros until, MouseDriver& mouse) = 0;

  // The speaker: from logical time `at` on, a square wave of `hz` (0: silence).
  virtual void set_tone(Micros at, double hz) = 0;

  // The PC's keyboard, where the host hands the keys typed during graphics (see keys_table.h;
  // F1..F3 stay the host's own); nullptr when the PC is gone. A host without keys ignores it.
  virtual void attach_keyboard(Keyboard* /*keyboard*/) {}

  // Whether a pointing device answers the mouse reset.
  virtual bool has_pointing_device() { return true; }
  // The program moved the pointer (mouse function 4); move the real one where allowed.
  virtual void move_pointer(int /*x*/, int /*y*/) {}
  // The program reset the mouse driver, having spent `waited` in its own waits so far: what a
  // virtual clock that only waits move on shows at that moment.
  virtual void mouse_reset(Micros /*waited*/) {}

  virtual Micros now() = 0;                  // monotonic
  virtual std::int64_t calendar_time() = 0;  // seconds since the epoch

  virtual void write_console(std::string_view text) = 0;
  // The one line a failed start leaves; standard error unless the host shows it elsewhere.
  virtual void write_error(std::string_view text);
  virtual void flush_console() = 0;
  // The program reads its console: waits until `until` at most for input and hands what
  // comes to `input`. Keys typed in the window or page count, and so does a line of standard
  // input (or its end), whichever comes first. Returns once it has handed over something.
  virtual void read_console(ConsoleInput& input, Micros until) = 0;

  // A short sentence that says in words what a sighted player has just learnt from the screen;
  // a host speaks it, shows it to a screen reader or writes it down, or drops it. One line of
  // printable text.
  virtual void say(std::string_view /*sentence*/) {}
  // Whether the host already hands the console's text to a screen reader (the page's live
  // mirror of it): the text screen's lines are then not said a second time.
  virtual bool mirrors_console() const { return false; }
  // The rated lines of the board, top down, whenever they change; a host that can show a
  // table for a screen reader's browse mode shows them.
  virtual void show_board(const std::vector<BoardRow>& /*rows*/) {}
};

// Thrown by a host to end the run, with one of the statuses below.
struct RunEnded {
  int status;
};

inline constexpr int kStatusClosed = 0;          // the window was closed
inline constexpr int kStatusDisplayLost = 74;    // the display was lost: the process ends at once
inline constexpr int kStatusScriptUsedUp = 100;  // the script ran out while the program waits
// Ended by a signal: as a shell reports it, this plus the signal's number (130 for SIGINT).
inline constexpr int kStatusSignalBase = 128;

}  // namespace kelvora::platform
