// The one place of the desktop host that talks to Xlib itself: its handlers of a lost
// connection and of failed requests, the toolkit's X events looked at for the window's
// destruction, and the pointer's place asked of the display. Xlib's handlers reach only static
// storage: the watched window and whether it is gone live here.
#include "platform/hosts/sdl_host_x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

#include "platform/host.h"
#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

Display* watched_display = nullptr;
std::atomic<Window> watched{0};
std::atomic<bool> destroyed{false};
XErrorHandler other_errors = nullptr;

// Xlib allows nothing but ending the process here: one line, then the status.
int on_lost_connection(Display*) {
  static constexpr char kLine[] = "Kelvora: the connection to the display was lost\n";
  os::write_error_now(kLine, sizeof kLine - 1);
  std::_Exit(kStatusDisplayLost);
}

// Once the window is gone, what the toolkit still asks of it fails: that only says the window
// has gone. So does a wake-up the toolkit sends the window on a connection of its own, which
// the display may take after the window's destruction at the end of the run, on a loaded
// machine. Any other failure is answered as before.
int on_failed_request(Display* display, XErrorEvent* error) {
  const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (about_window && error->resourceid == watched.load()) {
    destroyed.store(true);
    return 0;
  }
  return other_errors != nullptr ? other_errors(display, error) : 0;
}

// The toolkit's X events, before they are queued: the window's destruction is noted and queued,
// to wake a wait for events; no other is queued (the toolkit's own events say the rest).
int SDLCALL note_destruction(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11 ||
      message->msg.x11.event.type != DestroyNotify ||
      message->msg.x11.event.xdestroywindow.window != watched.load())
    return 0;
  destroyed.store(true);
  return 1;
}

}  // namespace

void take_over_x_failures() {
  XSetIOErrorHandler(on_lost_connection);
  other_errors = XSetErrorHandler(on_failed_request);
}

void watch_x_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched_display = info.info.x11.display;
  watched.store(info.info.x11.window);
  destroyed.store(false);
  SDL_SetEventFilter(note_destruction, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x_window_destroyed() {
  return destroyed.load();
}

bool x_pointer_in_window(int& x, int& y) {
  if (watched_display == nullptr || destroyed.load()) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0;
  unsigned int buttons = 0;
  return XQueryPointer(watched_display, watched.load(), &root, &child, &root_x, &root_y, &x, &y,
                       &buttons) == True;
}

}  // namespace kelvora::platform
