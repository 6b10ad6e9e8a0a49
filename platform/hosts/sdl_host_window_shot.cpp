// F12 in the desktop window: the picture as the player sees it, at 4:3 and at least 640 x 480,
// saved as a PNG in the pictures folder, and one line on standard error saying where. Part of
// the desktop host.
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/hosts/screenshot.h"
#include "platform/hosts/sdl_host_window.h"
#include "platform/os/os.h"

namespace kelvora::platform {

void SdlWindow::save_screenshot() {
  if (!shown_version_ || shown_.pixels.empty()) return;
  const int width = std::max(640, output_picture_rect().w), height = width * 3 / 4;
  std::string line;
  try {
    const std::tm local = os::local_time(std::time(nullptr));
    line = "Kelvora: the screen is saved as " +
           platform::save_screenshot(os::pictures_folder(), local, width, height,
                                     sharp_scaled_rgb(shown_, width, height,
                                                      marks_on_ ? std::span<const PegMark>(marks_)
                                                                : std::span<const PegMark>())) +
           "\n";
  } catch (const std::exception& e) {
    line = std::string("Kelvora: the screen could not be saved: ") + e.what() + "\n";
  }
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace kelvora::platform
