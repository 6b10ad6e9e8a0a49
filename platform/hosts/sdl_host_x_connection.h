// What the desktop host does when the X display fails its window: when the connection breaks
// (the X server ended, or the connection was cut), the run ends at once with kStatusDisplayLost
// and one line on standard error; when another program destroys the window (some tools close a
// window so), the run ends as when the window is closed. Part of the desktop host, built where
// there is X (not on Windows).
//
// Depends on: Xlib, and the toolkit's X events. Cannot: unwind the run, save the window's place
// or let the sound play out when the connection breaks: Xlib's handler of a lost connection may
// not return, so it ends the process from where the loss was seen.
#pragma once

#include <SDL.h>

namespace kelvora::platform {

// Takes over how Xlib ends the process: on a broken connection, and on a request that failed
// because the window is gone (which Xlib would answer by ending the process with its own line
// and status 1). Before the toolkit connects, so that the toolkit's own handlers hand on to
// these, also while it lets go of the display at the end.
void take_over_x_failures();

// Watches `window`, made on the toolkit's X driver, for its destruction by another program,
// and asks the display where the pointer is on it. One window per process.
void watch_x_window(SDL_Window* window);

// Whether the display has said that the watched window no longer exists.
bool x_window_destroyed();

// Where the pointer is now on the watched window, in its pixels, as the display answers; false
// when it cannot say (no window watched, or the pointer on another screen).
bool x_pointer_in_window(int& x, int& y);

}  // namespace kelvora::platform
