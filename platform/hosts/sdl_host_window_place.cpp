// The desktop window's place across runs: made where the player left it, fitted to the
// displays there are now, and kept when it goes. Part of the desktop host.
#include <algorithm>
#include <iostream>

#include "platform/hosts/sdl_host_window.h"

namespace kelvora::platform {

namespace {

constexpr int kMinVisible = 64;  // how much of a kept position must still be on a display

bool fullscreen_now(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The display a window at (x, y) of w x h mostly shows on; -1 when it would be on none.
int display_showing(int x, int y, int w, int h) {
  const SDL_Rect window{x, y, w, h};
  int best = -1, best_area = kMinVisible * kMinVisible - 1;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds, overlap;
    if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
    if (SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w * overlap.h > best_area)
      best = i, best_area = overlap.w * overlap.h;
  }
  return best;
}

}  // namespace

SdlWindow::Geometry SdlWindow::initial_geometry() const {
  Geometry at{0, 0, 640, 480, 0};
  int display = -1;  // the display a kept position is on
  if (kept_place_) {
    const WindowPlace& kept = *kept_place_;
    at = {0, 0, kept.width, kept.height,
          kept.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u};
    if (places_windows_ && kept.x && kept.y)
      display = display_showing(*kept.x, *kept.y, kept.width, kept.height);
  }
  SDL_Rect usable{0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(std::max(display, 0), &usable);
  if (kept_place_) {
    // A display that has become smaller since gets a window that fits it.
    at.w = std::clamp(at.w, 160, std::max(160, usable.w));
    at.h = std::clamp(at.h, 120, std::max(120, usable.h));
  } else {
    // The largest whole multiple of 640 x 480 that fits the desktop.
    int scale = std::max(1, std::min(usable.w / 640, usable.h / 480));
    at.w = 640 * scale;
    at.h = 480 * scale;
  }
  if (!places_windows_) {
    at.x = at.y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  } else if (display >= 0) {
    at.x = *kept_place_->x;
    at.y = *kept_place_->y;
  } else {
    at.x = usable.x + (usable.w - at.w) / 2;
    at.y = usable.y + (usable.h - at.h) / 2;
  }
  return at;
}

// Once the window manager has put its frame around the shown window (which it says after the
// window appears), a kept window whose frame is larger than the display's usable area is made
// to fit it, whole, decorations included. The position asked for is then the frame's, as when
// the window was made. Without a frame there is nothing to fit: the window was made to fit the
// display. (A window at its usual size keeps its whole multiple of the screen.)
void SdlWindow::fit_frame() {
  if (fullscreen_now(window_.get())) {
    awaiting_frame_ = false;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0)
    return;
  awaiting_frame_ = false;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &usable) !=
      0)
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  const int frame_w = w + left + right, frame_h = h + top + bottom;
  if (frame_w <= usable.w && frame_h <= usable.h) return;
  w = std::max(160, std::min(w, usable.w - left - right));
  h = std::max(120, std::min(h, usable.h - top - bottom));
  SDL_SetWindowSize(window_.get(), w, h);
  place_.width = w;
  place_.height = h;
  if (!places_windows_) return;
  const Point asked = requested_position_.value_or(Point{usable.x, usable.y});
  const Point frame{std::clamp(asked.x, usable.x, usable.x + usable.w - (w + left + right)),
                    std::clamp(asked.y, usable.y, usable.y + usable.h - (h + top + bottom))};
  // The toolkit places the window itself, inside its frame.
  SDL_SetWindowPosition(window_.get(), frame.x + left, frame.y + top);
  requested_position_ = frame;
  placement_offset_ = Point{left, top};
  place_.x = frame.x;
  place_.y = frame.y;
}

// The size and position are noted while the window is not in full screen, which keeps its
// own.
void SdlWindow::note_place() {
  if (!window_ || fullscreen_now(window_.get())) return;
  SDL_GetWindowSize(window_.get(), &place_.width, &place_.height);
  if (places_windows_) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_.get(), &x, &y);
    if (requested_position_ && !placement_offset_ &&
        (x != requested_position_->x || y != requested_position_->y))
      placement_offset_ = Point{x - requested_position_->x, y - requested_position_->y};
    Point offset = placement_offset_.value_or(Point{});
    place_.x = x - offset.x;
    place_.y = y - offset.y;
  }
}

void SdlWindow::keep_place() {
  if (place_path_.empty()) return;
  note_place();
  place_.fullscreen = fullscreen_now(window_.get());
  place_.width = std::clamp(place_.width, kMinWindowSide, kMaxWindowSide);
  place_.height = std::clamp(place_.height, kMinWindowSide, kMaxWindowSide);
  if (place_.x && place_.y) {
    place_.x = std::clamp(*place_.x, -kMaxWindowOffset, kMaxWindowOffset);
    place_.y = std::clamp(*place_.y, -kMaxWindowOffset, kMaxWindowOffset);
  }
  if (kept_place_ != place_) save_window_place(place_path_, place_, std::cerr);
}

}  // namespace kelvora::platform
