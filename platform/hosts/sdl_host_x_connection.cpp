// The one place of the desktop host that talks to Xlib itself: its handler of a lost
// connection, which would otherwise write Xlib's own line and end with status 1.
#include "platform/hosts/sdl_host_x_connection.h"

#include <X11/Xlib.h>
#include <cstdlib>

#include "platform/host.h"
#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

// Xlib allows nothing but ending the process here: one line, then the status.
int on_lost_connection(Display*) {
  static constexpr char kLine[] = "Kelvora: the connection to the display was lost\n";
  os::write_error_now(kLine, sizeof kLine - 1);
  std::_Exit(kStatusDisplayLost);
}

}  // namespace

void end_run_on_lost_x_connection() {
  XSetIOErrorHandler(on_lost_connection);
}

}  // namespace kelvora::platform
