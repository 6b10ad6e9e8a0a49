// SdlHost: the emulated PC's real world on a desktop: a window showing the screen at 4:3, the
// real mouse, the sound device and the process's console.
//
// Depends on: SDL2, seen only by the sdl_host*.cpp files, and the operating system seam. Cannot:
// show anything without a display; sound without a sound device; more than one host per process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/hosts/session_record.h"
#include "platform/os/os.h"

namespace kelvora::platform {

class SdlHost : public Host {
 public:
  // Opens the sound device unless the settings turn sound off (or notes on standard error why
  // the run stays silent). The requests that end a run were taken over before anything of the
  // start (`ending_requests`, which outlives the host): while the host is made they end the
  // process at once, and from then on the run at the next wait, query or read. One host per
  // process. A setting changed by a key is kept in `settings_path` (none when empty). The
  // program's arguments go into the replay command of a recorded session.
  explicit SdlHost(os::EndingRequests& ending_requests, HostSettings settings = {},
                   std::string settings_path = {}, std::vector<std::string> program_arguments = {});
  // Lets the queued tones play out first, for a bounded time (not after a signal).
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool open_display(int width, int height) override;
  std::string display_failure() override;
  void close_display() override;
  void present(const Frame& frame) override;
  void poll_input(MouseDriver& mouse, bool idle) override;
  void wait_until(Micros until, MouseDriver& mouse) override;
  void attach_keyboard(Keyboard* keyboard) override;
  void set_tone(Micros at, double hz) override;
  void move_pointer(int x, int y) override;
  void mouse_reset(Micros waited) override;
  Micros now() override;
  std::int64_t calendar_time() override;
  void write_console(std::string_view text) override;
  void flush_console() override;
  void read_console(ConsoleInput& input, Micros until) override;
  // Spoken while speech is on (platform/hosts/desktop_speech.h).
  void say(std::string_view sentence) override;

  // After the program has returned `status`: a window whose program was not started from a
  // terminal stays on the last screen, its title saying the program has ended, until a key, a
  // click or its close. `show` presents the screen and says when its picture next changes.
  // Returns the status to end with: the program's, or 128 + a signal that came meanwhile.
  int hold_last_screen(int status, const std::function<Micros()>& show);

  // The run is kept, from the mouse reset on, to be continued later (kept_session_path(),
  // beside KELVORA_RECORD's record when that is set). This run goes on from `session` (the kept
  // record, or a recording played in the window when not `is_kept`): its record starts with
  // the whole of it once resume_session says the replay has caught up, having played
  // `script_ms` of a script `script_length_ms` long.
  void continue_session(std::optional<KeptSession> session, bool is_kept = true);
  void resume_session(std::int64_t script_ms, std::int64_t script_length_ms);
  // Called at the first host call after each line of the record has begun, and when a line
  // comes during a wait: where a replay of the record goes live, so where the program stands
  // then is where a cut run stood (shell/cut_digest.h, CutPoint).
  void follow_cut(std::function<void()> cut_point);
  // After the run: `cut` (where it stood, as the record ends with it) when the run was cut and
  // can be continued, which puts this run's record in place of the kept one; empty when the
  // program ended the run, which drops it (and the kept record when this run continued it).
  void end_session(const std::string& cut);

  // The host's monotonic clock, which now() reads.
  static Micros monotonic_now();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvora::platform
