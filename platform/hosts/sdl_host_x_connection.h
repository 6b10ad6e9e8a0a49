// What the desktop host does when its connection to an X display breaks (the X server ended,
// or the connection was cut): the run ends at once with kStatusDisplayLost and one line on
// standard error. Part of the desktop host, built where there is X (not on Windows).
//
// Depends on: Xlib. Cannot: unwind the run, save the window's place or let the sound play out:
// Xlib's handler of a lost connection may not return, so it ends the process from where the
// loss was seen.
#pragma once

namespace kelvora::platform {

// Takes over the end of every X connection of the process that breaks; once the toolkit has
// connected, so that its own choice is replaced.
void end_run_on_lost_x_connection();

}  // namespace kelvora::platform
