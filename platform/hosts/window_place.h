// WindowPlace: the desktop window's size, position and full screen as a player left them, and
// the small text file that keeps them across runs under the user's configuration folder
// ($XDG_CONFIG_HOME/kelvora/window, by default ~/.config/kelvora/window):
//
//   width 1280
//   height 960
//   x 320        (both left out where the window system does not let programs place windows)
//   y 60
//   fullscreen no
//
// Free of any toolkit, so that the file's form is tested on its own.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::platform {

struct WindowPlace {
  // The size and position are those of the window when not full screen.
  int width = 0;
  int height = 0;
  std::optional<int> x, y;
  bool fullscreen = false;

  bool operator==(const WindowPlace&) const = default;
};

// Sizes and positions outside these bounds make a file damaged.
inline constexpr int kMinWindowSide = 16;
inline constexpr int kMaxWindowSide = 32767;
inline constexpr int kMaxWindowOffset = 32767;

std::string format_window_place(const WindowPlace& place);
// The place a file's text describes; nullopt, with what is wrong in `problem`, when the text
// is damaged: an unknown or repeated key, a value out of range, no width or height, or only
// one of x and y.
std::optional<WindowPlace> parse_window_place(std::string_view text, std::string& problem);

// The file's path in the settings folder (os::settings_folder); empty when that is unknown.
std::string window_place_path();

// The place kept in `path`: nullopt when there is no file, or when it is damaged, unreadable or
// not a regular file (refused without waiting on it), which is said in one line on `err`.
std::optional<WindowPlace> load_window_place(const std::string& path, std::ostream& err);
// Keeps `place` in `path`, creating its folder, through a temporary file of this writer's own
// renamed over it, so that the file is never left half-written nor mixed from two writers. False,
// with one line on `err`, when it cannot.
bool save_window_place(const std::string& path, const WindowPlace& place, std::ostream& err);

}  // namespace kelvora::platform
