// The desktop host.
//
// For: running Kelvora on a desktop. It puts together the window (sdl_host_window.*: the
// picture at 4:3, sharp-scaled, the real mouse and the keys typed on the text screen) and the
// speaker (sdl_host_speaker.*: tones through the sound device, each at its stamp to the
// sample), carries the console on standard input and output, and keeps the time and the
// waits. One window serves the whole run: made at the start, it appears with the first
// picture (the text screen's introduction), shows the graphics screen while graphics are on
// and the text screen again after them. A console read takes a line typed in the window or a line
// of standard input (read in blocks; a line keeps what the console's line holds); while the window
// can still deliver a line, the end of standard input alone does not end the read, so a program
// started from a desktop menu waits for its player. An interrupt (Ctrl+C), SIGTERM or SIGHUP ends
// the run with status 128 + the signal at the next wait, query or read (during the start, at
// once): the speaker falls silent at once. However the run ends, a terminal's next prompt starts
// on a line of its own. Writes to a closed output are dropped (SIGPIPE is ignored from the start
// on), so the game plays on.
//
// Depends on: SDL2 (video, events, audio) and the operating system seam (platform/os/os.h).
//
// Cannot: show anything without a display (the console alone then, and open_display fails);
// play sound without a sound device (the run goes on silent); promise vsync. One host per
// process.
#include "platform/hosts/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/hosts/console_lines.h"
#include "platform/hosts/desktop_speech.h"
#include "platform/hosts/host_settings_file.h"
#include "platform/hosts/sdl_host_speaker.h"
#include "platform/hosts/sdl_host_window.h"
#include "platform/hosts/session_record.h"
#include "platform/hosts/written_file.h"
#include "platform/mouse_driver.h"
#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

constexpr int kMaxBlockMs = 50;          // the longest block without a window to wake it
constexpr int kLongestWaitMs = 1 << 30;  // a wait for an event that has no end of its own
constexpr Micros kPreciseTail = 2'000;   // the end of a wait is slept without events

// Standard input is read in blocks of this size.
constexpr std::size_t kInputBlock = 1 << 16;
// At most this many blocks are read before the window is looked after again.
constexpr int kInputBlocksPerLook = 16;

// Wakes a main thread waiting for the window's events.
void push_wake_event() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

void SDLCALL discard_log(void*, int, SDL_LogPriority, const char*) {}

// The toolkit as a whole: set up before any subsystem starts, shut down after the last ends.
class SdlLibrary {
 public:
  SdlLibrary() {
    SDL_LogSetOutputFunction(discard_log, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  }
  ~SdlLibrary() { SDL_Quit(); }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

}  // namespace

// Declared in the order they start, so they end in reverse (the window is closed first): the
// speaker plays out and the toolkit shuts down.
struct SdlHost::Impl {
  Impl(os::EndingRequests& requests, HostSettings host_settings, std::string host_settings_path,
       std::vector<std::string> arguments)
      : ending_requests(requests),
        settings(std::move(host_settings)),
        settings_path(std::move(host_settings_path)),
        program_arguments(std::move(arguments)) {
    open_record_file();
    // Up to here a request to end has ended the process at once.
    ending_requests.defer(window != nullptr ? push_wake_event : nullptr);
    if (window == nullptr) return;
    window->on_speech_key([this] {
      const bool on = speech.toggle();
      change_setting([on](HostSettings& kept) { kept.speech = on; });
    });
    window->show_marks(settings.symbols, [this](bool on) {
      change_setting([on](HostSettings& kept) { kept.symbols = on; });
    });
  }
  ~Impl() {
    close_window();
    end_console_line();
    try {
      if (record != nullptr) record->finish();
    } catch (...) {  // the run unwinds, perhaps because memory ran out: what came is kept
    }
    if (record_file != nullptr) {
      const int write_error = record != nullptr ? record->write_error(record_file.get()) : 0;
      if (std::string why = close_written_file(record_file.release(), write_error); !why.empty())
        std::fputs(("Kelvora: the session is not recorded whole in " + settings.record_path + ": " +
                    why + "\n")
                       .c_str(),
                   stderr);
    }
    // A run that ends without saying how (an unexpected error) leaves nothing to continue.
    if (!kept_temporary.empty()) os::remove_file(kept_temporary);
  }

  os::EndingRequests& ending_requests;
  HostSettings settings;
  std::string settings_path;
  SdlLibrary library;
  PresentLog present_log{settings.present_log_path};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> record_file{nullptr, std::fclose};
  // The run's own record, kept to be continued: written as it goes into a file of its own
  // beside the kept one, which it replaces only once the run has been cut. The file is made
  // when the record starts, so a start does no more file work than it must.
  std::string kept_path = kept_session_path();
  std::string kept_temporary;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> kept_file{nullptr, std::fclose};
  std::optional<KeptSession> continued;  // the record this run goes on from
  bool continues_kept = false;           // it is the kept one
  Micros waited_at_reset = 0;
  std::vector<std::string> program_arguments;
  std::unique_ptr<SessionRecord> record;
  bool record_opened = false;  // the record was made, or could not be
  std::function<void()> cut_point;
  std::uint64_t lines_followed = 0;  // the record's lines_begun() at the last cut point
  DesktopSpeech speech{settings.speech, [](std::string_view line) {
                         std::fwrite(line.data(), 1, line.size(), stderr);
                       }};
  std::string display_failure;
  // Made at the start, hidden until its first picture, so the time it takes does not fall
  // into a wait of the program.
  std::unique_ptr<SdlWindow> window =
      SdlWindow::open(kScreenWidth, kMaxScreenHeight, present_log, display_failure);
  // Opened once the window is made: the sound device's thread, running, slows the making of
  // the window (by 2 ms under Wine).
  SdlSpeaker speaker{settings.sound, settings.speaker};
  bool console_at_line_start = true;
  os::StandardInput standard_input;
  ConsoleLines input_lines{Console::kMaxTyped};
  std::string input_block = std::string(kInputBlock, '\0');
  bool input_ended = false;
  bool input_waiting = false;  // more of standard input had come when the last look stopped

  // A line of standard input, if one has come: with its end, or the last bytes before the end
  // of input, or empty at the end of input when no window can deliver a line instead.
  std::optional<std::string> input_ready() {
    for (int blocks = 0; !input_ended; ++blocks) {
      if (std::optional<std::string> line = input_lines.next()) {
        // A terminal echoes the line's end: what comes next starts a line.
        if (os::is_terminal(os::Stream::input)) console_at_line_start = true;
        return line;
      }
      input_waiting = blocks == kInputBlocksPerLook;
      if (input_waiting) return std::nullopt;
      const os::StandardInput::Read got =
          standard_input.read_ready(input_block.data(), input_block.size());
      if (got.size > 0) {
        input_lines.add(std::string_view(input_block.data(), got.size));
        continue;
      }
      if (!got.ended) return std::nullopt;
      check_signal();  // a terminal that hung up ends the input and sends SIGHUP
      input_ended = true;
      if (std::optional<std::string> rest = input_lines.rest()) return rest;
    }
    if (window != nullptr) return std::nullopt;
    return std::string();
  }

  // Waits up to `milliseconds` for a key in the window, or for standard input; a window only
  // wakes for its events (or a signal), standard input is looked at every kMaxBlockMs.
  void wait_for_console(int milliseconds) {
    if (input_waiting) return;  // the window has been looked after: read on
    if (window != nullptr && input_ended) return window->block(milliseconds, nullptr, false);
    milliseconds = std::clamp(milliseconds, 1, kMaxBlockMs);
    if (window != nullptr) return window->block(milliseconds, nullptr, false);
    standard_input.wait(milliseconds);
  }

  // With KELVORA_RECORD naming a file, the session is recorded there; a file that cannot be
  // written is one line on standard error at the start and the game goes on.
  void open_record_file() {
    if (const char* path = settings.record_path.c_str(); *path != '\0') {
      record_file.reset(os::open_file(path, "w"));
      if (!record_file) {
        std::string line = "Kelvora: the session is not recorded: " + std::string(path) + ": " +
                           std::strerror(errno) + "\n";
        std::fputs(line.c_str(), stderr);
      }
    }
  }

  // The record, made as it starts (at the mouse reset, or where a continued run has caught
  // up), with the kept file beside it; nothing when it has nowhere to go.
  SessionRecord* open_record() {
    if (std::exchange(record_opened, true)) return record.get();
    std::vector<std::FILE*> outs;
    if (record_file) outs.push_back(record_file.get());
    if (open_kept_file()) outs.push_back(kept_file.get());
    if (!outs.empty())
      record = std::make_unique<SessionRecord>(
          std::move(outs), [] { return SdlHost::monotonic_now(); }, std::move(program_arguments));
    return record.get();
  }

  // A file of the run's own beside the kept record; without one the run cannot be continued,
  // which one line says.
  bool open_kept_file() {
    if (kept_path.empty()) return false;
    const std::string folder = os::state_folder();  // the one kept_path is in
    std::string why;
    if (os::make_folders(folder, why))
      kept_temporary = os::make_temporary_file(folder, "session.new-", why);
    if (!kept_temporary.empty()) kept_file.reset(os::open_file(kept_temporary, "w"));
    if (kept_file) return true;
    if (why.empty()) why = std::strerror(errno);
    std::fputs(
        ("Kelvora: this game cannot be continued later: " + folder + ": " + why + "\n").c_str(),
        stderr);
    if (!kept_temporary.empty()) os::remove_file(std::exchange(kept_temporary, {}));
    return false;
  }

  // A setting the player changed with a key: for this run and, in the settings file, the next.
  void change_setting(const std::function<void(HostSettings&)>& change) {
    change(settings);
    remember_settings(settings_path, change, std::cerr);
  }

  void close_window() {
    ending_requests.defer(nullptr);
    window.reset();
  }

  // Ends the run when a signal has come.
  void check_signal() {
    const int status = ending_requests.status();
    if (status == 0) return;
    speaker.stop();
    end_console_line();
    throw RunEnded{status};
  }

  // A terminal's next prompt starts on a line of its own, whatever the program wrote last; to
  // anything else the program's bytes go exactly as they are.
  void end_console_line() {
    if (!console_at_line_start && os::is_terminal(os::Stream::output)) std::fputc('\n', stdout);
    console_at_line_start = true;
    std::fflush(stdout);
  }

  // A cut point, once the record has a line since the last.
  void follow_cut() {
    if (record == nullptr || !record->started() || !cut_point ||
        record->lines_begun() == lines_followed)
      return;
    lines_followed = record->lines_begun();
    cut_point();
  }

  // Delivers what came; with no window nothing can come.
  // The session's record is told of all the driver is handed: the window's input and the
  // clicks the keys make.
  bool pump(MouseDriver* mouse, bool follow_cursor) {
    if (mouse != nullptr) mouse->set_observer(record.get());
    return window != nullptr && window->pump(mouse, follow_cursor);
  }
  // Waits up to `milliseconds` for an event (-1: until one comes); with no window, for at
  // most kMaxBlockMs, so that a signal is seen.
  void block(int milliseconds, MouseDriver* mouse, bool follow_cursor) {
    if (window != nullptr) return window->block(milliseconds, mouse, follow_cursor);
    milliseconds = milliseconds < 0 ? kMaxBlockMs : std::clamp(milliseconds, 1, kMaxBlockMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

SdlHost::SdlHost(os::EndingRequests& ending_requests, HostSettings settings,
                 std::string settings_path, std::vector<std::string> program_arguments)
    : impl_(std::make_unique<Impl>(ending_requests, std::move(settings), std::move(settings_path),
                                   std::move(program_arguments))) {}
SdlHost::~SdlHost() = default;

Micros SdlHost::monotonic_now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The window is there from the start, or there is no display.
bool SdlHost::open_display(int /*width*/, int /*height*/) {
  return impl_->window != nullptr;
}

std::string SdlHost::display_failure() {
  return impl_->display_failure;
}

// The window stays: it shows the text screen now.
void SdlHost::close_display() {}

void SdlHost::say(std::string_view sentence) {
  impl_->speech.say(sentence);
}

void SdlHost::present(const Frame& frame) {
  if (impl_->window != nullptr) impl_->window->present(frame);
}

// While the program polls with nothing coming, the main thread waits for the next event
// without a timeout, once the speaker rests (a signal wakes it too).
void SdlHost::poll_input(MouseDriver& mouse, bool idle) {
  impl_->follow_cut();
  impl_->check_signal();
  if (impl_->pump(&mouse, false) || !idle) return;
  std::optional<Micros> rest_at = impl_->speaker.rest(now());
  impl_->block(
      rest_at ? static_cast<int>(std::max<Micros>(1, (*rest_at - now() + 999) / 1000)) : -1, &mouse,
      false);
}

// A line that comes during a wait is where a replay goes live: the program stands in the wait.
void SdlHost::wait_until(Micros until, MouseDriver& mouse) {
  impl_->follow_cut();
  for (;;) {
    impl_->check_signal();
    impl_->pump(&mouse, true);
    impl_->follow_cut();
    Micros left = until - now();
    if (left <= 0) return;
    if (left <= kPreciseTail) {
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    } else {
      impl_->block(static_cast<int>((left - kPreciseTail / 2) / 1000), &mouse, true);
    }
  }
}

void SdlHost::attach_keyboard(Keyboard* keyboard) {
  if (impl_->window != nullptr) impl_->window->deliver_keys_to(keyboard);
}

void SdlHost::set_tone(Micros at, double hz) {
  impl_->speaker.set_tone(at, hz);
}

void SdlHost::move_pointer(int x, int y) {
  if (impl_->window != nullptr) impl_->window->move_pointer(x, y);
}

Micros SdlHost::now() {
  return monotonic_now();
}

// While a session is recorded, the calendar the replay will tell, which is the real one to
// within the script's millisecond steps.
void SdlHost::continue_session(std::optional<KeptSession> session, bool is_kept) {
  impl_->continued = std::move(session);
  impl_->continues_kept = impl_->continued && is_kept;
}

void SdlHost::resume_session(std::int64_t script_ms, std::int64_t script_length_ms) {
  if (!impl_->continued) return;
  if (SessionRecord* record = impl_->open_record())
    record->resume(*impl_->continued, impl_->waited_at_reset, script_ms, script_length_ms);
}

void SdlHost::follow_cut(std::function<void()> cut_point) {
  impl_->cut_point = std::move(cut_point);
}

void SdlHost::end_session(const std::string& cut) {
  Impl& i = *impl_;
  if (i.record != nullptr) i.record->finish(cut);
  std::string why = "";
  if (i.kept_file != nullptr) {
    const int write_error = i.record != nullptr ? i.record->write_error(i.kept_file.get()) : 0;
    why = close_written_file(i.kept_file.release(), write_error);
  }
  if (i.kept_temporary.empty()) return;
  const std::string temporary = std::exchange(i.kept_temporary, {});
  // Cut before the mouse reset, a run has nothing to keep: the kept record stays as it was.
  if (i.record == nullptr || !i.record->started()) return os::remove_file(temporary);
  if (cut.empty()) {
    os::remove_file(temporary);
    if (i.continues_kept) os::remove_file(i.kept_path);
    return;
  }
  // Put in place whole: the kept record is the old one or this one, never a piece.
  std::string text;
  bool kept = why.empty() &&
              os::read_file(temporary, kLongestKeptSession, text, why) == os::ReadResult::read &&
              os::replace_file(i.kept_path, text, why);
  os::remove_file(temporary);
  if (!kept)
    std::fputs(("Kelvora: this game cannot be continued later: " + i.kept_path + ": " + why + "\n")
                   .c_str(),
               stderr);
}

std::int64_t SdlHost::calendar_time() {
  if (impl_->record != nullptr && impl_->record->started()) return impl_->record->calendar_time();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SdlHost::mouse_reset(Micros waited) {
  // A continued run's record resumes once it has caught up.
  if (impl_->continued) {
    impl_->waited_at_reset = waited;
    return;
  }
  // Made before the calendar is read, so that the record's clocks start together.
  SessionRecord* record = impl_->open_record();
  if (record == nullptr) return;
  std::int64_t epoch_micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  record->reset(epoch_micros, waited);
}

// A closed output loses what is written; the game goes on.
void SdlHost::write_console(std::string_view text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  impl_->console_at_line_start = text.back() == '\n';
}

void SdlHost::flush_console() {
  std::fflush(stdout);
}

// Keys typed in the window first, then standard input, which is read only as far as it has
// come, so that waiting can be cut short by a signal and the window is looked after meanwhile.
void SdlHost::read_console(ConsoleInput& input, Micros until) {
  Impl& s = *impl_;
  std::fflush(stdout);
  for (;;) {
    s.check_signal();
    s.pump(nullptr, false);
    if (s.window != nullptr) {
      const std::string typed = s.window->take_typed();
      for (char key : typed) input.key(key);
      if (!typed.empty()) return;
    }
    if (std::optional<std::string> line = s.input_ready()) {
      input.input(*line);
      return;
    }
    const Micros left = until - now();
    if (left <= 0) return;
    // The speaker rests in the silence after the introduction's beep, as it does in the game.
    Micros wait = left;
    if (std::optional<Micros> rest_at = s.speaker.rest(now()))
      wait = std::clamp<Micros>(*rest_at - now(), 1, left);
    s.wait_for_console(static_cast<int>(std::min<Micros>((wait + 999) / 1000, kLongestWaitMs)));
  }
}

int SdlHost::hold_last_screen(int status, const std::function<Micros()>& show) {
  Impl& s = *impl_;
  if (s.window == nullptr || s.window->closed() || s.ending_requests.status() != 0 ||
      os::is_terminal(os::Stream::input))
    return status;
  s.window->set_title("Kelvora (ended: press a key or click to close)");
  std::fflush(stdout);
  for (;;) {
    try {
      s.check_signal();
    } catch (const RunEnded& ended) {
      return ended.status;
    }
    // Until the cursor's next blink: a signal wakes the window too.
    const Micros left = show() - now();
    const int ms = static_cast<int>(std::clamp<Micros>((left + 999) / 1000, 1, kLongestWaitMs));
    if (s.window->wait_for_dismissal(ms)) return status;
  }
}

}  // namespace kelvora::platform
