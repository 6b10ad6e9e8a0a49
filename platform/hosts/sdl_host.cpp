// The desktop host.
//
// For: running Kelvora on a desktop. It puts together the window (sdl_host_window.*: the
// picture at 4:3, sharp-scaled, and the real mouse) and the speaker (sdl_host_speaker.*: tones
// through the sound device, each at its stamp to the sample), carries the console on standard
// input and output, and keeps the time and the waits. An interrupt (Ctrl+C) ends the run with
// status 130 at the next wait or query.
//
// Depends on: SDL2 (video, events, audio) and POSIX poll, read and sigaction.
//
// Cannot: show anything without a display (open_display fails); play sound without a sound
// device (the run goes on silent); promise vsync. One host per process.
#include "platform/hosts/sdl_host.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/hosts/sdl_host_speaker.h"
#include "platform/hosts/sdl_host_window.h"
#include "platform/mouse_driver.h"

namespace kelvora::platform {

namespace {

constexpr int kMaxBlockMs = 50;         // the longest block: the interrupt is seen as often
constexpr Micros kPreciseTail = 2'000;  // the end of a wait is slept without events

// A signal handler can reach only static storage: the interrupt flag is the one piece of
// state that lives outside the host.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int) {
  interrupted.store(true);
}

void check_interrupt() {
  if (interrupted.load()) throw RunEnded{130};
}

// Takes over the interrupt signal for the owner's lifetime.
class InterruptHandler {
 public:
  InterruptHandler() {
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so a blocked poll returns at once; a second interrupt ends the process
    // the ordinary way, should the program be stuck outside the host.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptHandler() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;

 private:
  struct sigaction previous_ {};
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
// plays out, the toolkit shuts down and the interrupt is given back last.
struct SdlHost::Impl {
  InterruptHandler interrupt_handler;
  SdlLibrary library;
  PresentLog present_log;
  SdlSpeaker speaker;
  std::unique_ptr<SdlWindow> window;

  // Delivers what came; with no window nothing can come.
  bool pump(MouseDriver* mouse, bool follow_cursor) {
    return window != nullptr && window->pump(mouse, follow_cursor);
  }
  // Waits up to `milliseconds` for an event; with no window, an interrupt cuts it short.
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
  impl_->window = SdlWindow::open(width, height, impl_->present_log);
  return impl_->window != nullptr;
}

void SdlHost::close_display() {
  impl_->window.reset();
}

void SdlHost::present(const Frame& frame) {
  if (impl_->window != nullptr) impl_->window->present(frame);
}

void SdlHost::poll_input(MouseDriver& mouse, bool idle) {
  check_interrupt();
  if (!impl_->pump(&mouse, false) && idle) impl_->block(kMaxBlockMs, &mouse, false);
}

void SdlHost::wait_until(Micros until, MouseDriver& mouse) {
  for (;;) {
    check_interrupt();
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

void SdlHost::write_console(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void SdlHost::flush_console() {
  std::fflush(stdout);
}

// One byte straight from the descriptor, so that waiting can be cut short by an interrupt
// and the window is still looked after meanwhile.
int SdlHost::read_char() {
  std::fflush(stdout);
  for (;;) {
    check_interrupt();
    impl_->pump(nullptr, false);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&input, 1, kMaxBlockMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0) return -1;
    unsigned char c = 0;
    ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got == 1) return c;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return -1;
  }
}

}  // namespace kelvora::platform
