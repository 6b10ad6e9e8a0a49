// SessionRecord: what the player does with the mouse, from the mouse reset on, written as a
// script for the rig (kelvora-rig), so that the session replays to the same screens and the
// same secret. Every press, release and motion the mouse driver is told of becomes a line at
// its time from the reset, in the script's own steps: a line is due when the one before has
// had its length (20 ms for a mouse line), so events closer than that follow at that spacing,
// and a motion that a later one overtakes within its step only moves the pointer further.
//
// The replay's calendar starts at the comment's `--time`, and its clock at the reset stands
// at the time the program has spent in its own waits. A short `wait` first puts the replay's
// second boundaries where the real clock's were, and while a session is recorded the program
// is told the calendar time the replay will tell it: the same to within the script's
// millisecond steps, and the same seed for every secret.
//
// A record kept to be continued ends, when the run was cut, with a line saying where: the
// digests of the screen and the game state (`# cut: screen HEX state HEX`) at the program's
// first host call after the record's last line, where a replay of it goes live. A continued
// run's record starts with the whole of the record it continues, so that it is continued or
// replayed in turn from the first game.
//
// Free of any toolkit; the lines are written as they come, so a session cut short keeps what
// came before.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/mouse_driver.h"

namespace kelvora::platform {

// A record as read back: what continuing it needs.
struct KeptSession {
  std::int64_t start = 0;              // the replay's calendar at virtual time 0 (--time)
  std::vector<std::string> arguments;  // the program's arguments
  std::string script;                  // the lines that replay the session, as the rig reads them
  std::string cut;                     // where it was cut ("screen HEX state HEX"); empty if not
};

// The record `text` holds; nothing, with what is wrong in `why`, when it is not a record of this
// program (another header), or has no end line (cut short).
std::optional<KeptSession> read_kept_session(std::string_view text, std::string& why);

// Where the desktop program keeps the record of a run that was cut: "session" in the state
// folder; empty when there is none.
std::string kept_session_path();
// The longest kept record read back.
inline constexpr std::size_t kLongestKeptSession = 64 * 1024 * 1024;

class SessionRecord final : public MouseInputObserver {
 public:
  static constexpr Micros kStep = 20'000;  // a mouse line's length in the script

  // Writes each line to every one of `outs` (not owned); `monotonic` is the host's clock.
  SessionRecord(std::vector<std::FILE*> outs, std::function<Micros()> monotonic,
                std::vector<std::string> program_arguments);
  SessionRecord(const SessionRecord&) = delete;
  SessionRecord& operator=(const SessionRecord&) = delete;

  // The mouse reset: `epoch_micros` is the calendar then, `waited` the time the program has
  // spent in its waits so far. Only the first one counts.
  void reset(std::int64_t epoch_micros, Micros waited);
  void moved(int x, int y) override;
  void pressed(int button) override;  // one of MouseDriver::kLeft, kRight, kMiddle
  void released(int button) override;
  void released_all() override;

  // Instead of a reset: a continued session that has caught up on `kept`, whose script the
  // replay has played `script_ms` of, its clock having stood at `clock_at_reset` at the reset.
  // The record starts with the whole of `kept`; what comes now follows it.
  void resume(const KeptSession& kept, Micros clock_at_reset, std::int64_t script_ms,
              std::int64_t script_length_ms);

  bool started() const { return started_; }
  // Seconds since the epoch, as the replay tells them now.
  std::int64_t calendar_time() const;
  // Writes a motion still held back, where the run was cut (`cut`, when not empty) and the
  // closing line.
  void finish(const std::string& cut = "");
  // How many lines have begun since the reset (the reset, or the resume, counting as one, and a
  // motion held back as it begins). A replay of the record goes live at the program's first
  // host call after its last line, so where a cut run stood is told by the program as it was
  // at the first such call after this last changed.
  std::uint64_t lines_begun() const { return lines_begun_; }

  // The reason the first write to `out` (one of the outs) failed; 0 while none has.
  int write_error(const std::FILE* out) const;

  // The command that replays the session, for its first lines.
  static std::string replay_command(std::int64_t start, const std::vector<std::string>& arguments);

 private:
  // The script's time (ms from the reset) at which an event that came now is due.
  std::int64_t due_now() const;
  void line(std::int64_t due, const std::string& text);
  void write(const std::string& text);
  void flush_motion();

  std::vector<std::FILE*> outs_;
  std::vector<int> write_errors_;  // for each of outs_
  std::function<Micros()> monotonic_;
  std::vector<std::string> arguments_;
  bool started_ = false;
  bool finished_ = false;
  Micros reset_at_ = 0;
  std::int64_t start_ = 0;      // the replay's --time
  Micros clock_at_reset_ = 0;   // the replay's clock at the reset, in microseconds
  std::int64_t lead_ms_ = 0;    // the first wait that lines up the seconds
  std::int64_t free_from_ = 0;  // the earliest the next line can be due, ms from the reset
  std::int64_t last_due_ = 0;   // when the last event is due in the replay
  int held_ = 0;
  int x_ = -1, y_ = -1;  // where the replay has the pointer
  struct Motion {
    int x, y;
    std::int64_t due;
  };
  std::optional<Motion> motion_;  // held back: a later motion may take its place
  std::uint64_t lines_begun_ = 0;
};

}  // namespace kelvora::platform
