// The desktop host.
//
// For: running Kelvora on a desktop. It puts together the window (sdl_host_window.*: the
// picture at 4:3, sharp-scaled, and the real mouse) and the speaker (sdl_host_speaker.*: tones
// through the sound device, each at its stamp to the sample), carries the console on standard
// input and output, and keeps the time and the waits. An interrupt (Ctrl+C), SIGTERM or SIGHUP
// ends the run with status 128 + the signal at the next wait, query or read: the speaker falls
// silent at once, and a terminal's next prompt starts on a line of its own. Writes to a
// closed output are dropped (SIGPIPE is ignored from the host's start on), so the game plays
// on.
//
// Depends on: SDL2 (video, events, audio) and POSIX poll, read, isatty and sigaction.
//
// Cannot: show anything without a display (open_display fails); play sound without a sound
// device (the run goes on silent); promise vsync. One host per process.
#include "platform/hosts/sdl_host.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/hosts/sdl_host_speaker.h"
#include "platform/hosts/sdl_host_window.h"
#include "platform/mouse_driver.h"

namespace kelvora::platform {

namespace {

constexpr int kMaxBlockMs = 50;         // the longest block: a signal is seen as often
constexpr Micros kPreciseTail = 2'000;  // the end of a wait is slept without events

// The signals that end a run: an interrupt, a request to terminate, the terminal hung up.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only static storage: the signal that came is the one piece of
// state that lives outside the host.
std::atomic<int> ending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_ending_signal(int signal) {
  ending_signal.store(signal);
}

// Takes over the ending signals for the owner's lifetime, and ignores SIGPIPE for good: the
// program's lines to a closed pipe are dropped, and so is a last line after the host.
class EndingSignals {
 public:
  EndingSignals() {
    ending_signal.store(0);
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so a blocked poll returns at once; a second signal ends the process the
    // ordinary way, should the program be stuck outside the host.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    std::signal(SIGPIPE, SIG_IGN);
  }
  ~EndingSignals() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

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

// Declared in the order they start, so they end in reverse: the window closes, the speaker
// plays out, the toolkit shuts down and the signals are given back last.
struct SdlHost::Impl {
  EndingSignals ending_signals;
  SdlLibrary library;
  PresentLog present_log;
  SdlSpeaker speaker;
  std::unique_ptr<SdlWindow> window;
  std::string display_failure;
  bool console_at_line_start = true;

  // Ends the run when a signal has come.
  void check_signal() {
    int signal = ending_signal.load();
    if (signal == 0) return;
    speaker.stop();
    if (!console_at_line_start && isatty(STDOUT_FILENO) == 1) std::fputc('\n', stdout);
    std::fflush(stdout);
    throw RunEnded{kStatusSignalBase + signal};
  }

  // Delivers what came; with no window nothing can come.
  bool pump(MouseDriver* mouse, bool follow_cursor) {
    return window != nullptr && window->pump(mouse, follow_cursor);
  }
  // Waits up to `milliseconds` for an event; with no window, a signal cuts it short.
  void block(int milliseconds, MouseDriver* mouse, bool follow_cursor) {
    milliseconds = std::clamp(milliseconds, 1, kMaxBlockMs);
    if (window != nullptr) return window->block(milliseconds, mouse, follow_cursor);
    timespec pause{0, static_cast<long>(milliseconds) * 1'000'000};
    nanosleep(&pause, nullptr);
  }
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}
SdlHost::~SdlHost() = default;

bool SdlHost::open_display(int width, int height) {
  impl_->window.reset();
  impl_->display_failure.clear();
  impl_->window = SdlWindow::open(width, height, impl_->present_log, impl_->display_failure);
  return impl_->window != nullptr;
}

std::string SdlHost::display_failure() {
  return impl_->display_failure;
}

void SdlHost::close_display() {
  impl_->window.reset();
}

void SdlHost::present(const Frame& frame) {
  if (impl_->window != nullptr) impl_->window->present(frame);
}

void SdlHost::poll_input(MouseDriver& mouse, bool idle) {
  impl_->check_signal();
  if (!impl_->pump(&mouse, false) && idle) impl_->block(kMaxBlockMs, &mouse, false);
}

void SdlHost::wait_until(Micros until, MouseDriver& mouse) {
  for (;;) {
    impl_->check_signal();
    impl_->pump(&mouse, true);
    Micros left = until - now();
    if (left <= 0) return;
    if (left <= kPreciseTail) {
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    } else {
      impl_->block(static_cast<int>((left - kPreciseTail / 2) / 1000), &mouse, true);
    }
  }
}

void SdlHost::set_tone(Micros at, double hz) {
  impl_->speaker.set_tone(at, hz);
}

void SdlHost::move_pointer(int x, int y) {
  if (impl_->window != nullptr) impl_->window->move_pointer(x, y);
}

Micros SdlHost::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SdlHost::calendar_time() {
  return static_cast<std::int64_t>(std::time(nullptr));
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

// A line straight from the descriptor, a byte at a time, so that waiting can be cut short by a
// signal and the window is still looked after meanwhile.
void SdlHost::read_console(ConsoleInput& input, Micros /*until*/) {
  std::fflush(stdout);
  std::string line;
  for (;;) {
    impl_->check_signal();
    impl_->pump(nullptr, false);
    pollfd ready_input{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&ready_input, 1, kMaxBlockMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    char c = 0;
    ssize_t got = ready < 0 ? -1 : ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got != 1) {
      impl_->check_signal();  // a terminal that hung up ends the input and sends SIGHUP
      break;
    }
    line += c;
    if (c == '\n') {
      // A terminal echoes the line's end: what comes next starts a line.
      if (isatty(STDIN_FILENO) == 1) impl_->console_at_line_start = true;
      break;
    }
  }
  input.input(line);
}

}  // namespace kelvora::platform
