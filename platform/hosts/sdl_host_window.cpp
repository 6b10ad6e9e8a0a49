// The desktop host's window: making it, drawing frames with the cursor, sharp scaling, and the
// window's events turned into driver input.
#include "platform/hosts/sdl_host_window.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include "platform/buttons.h"
#include "platform/host.h"
#include "platform/hosts/session_record.h"
#include "platform/rgba.h"

namespace kelvora::platform {

namespace {

bool names_driver(const char* list, const char* driver) {
  if (list == nullptr) return false;
  std::string names = list, wanted = driver;
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = std::min(names.find(',', start), names.size());
    if (SDL_strcasecmp(names.substr(start, end - start).c_str(), wanted.c_str()) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Why no display answered, from the displays the environment names (the toolkit falls back
// to a driver that shows nothing when the one named cannot be reached), with the toolkit's
// own words when a driver was named and did not start.
std::string no_display_reason(const char* toolkit_error) {
  auto named = [](const char* variable) -> std::string {
    const char* value = std::getenv(variable);
    return value == nullptr ? "" : value;
  };
  const std::string x = named("DISPLAY"), wayland = named("WAYLAND_DISPLAY");
  std::string why;
  if (x.empty() && wayland.empty()) {
    why = "neither an X display (DISPLAY) nor a Wayland display (WAYLAND_DISPLAY) is set";
  } else if (wayland.empty()) {
    why = "the X display \"" + x + "\" could not be opened";
  } else if (x.empty()) {
    why = "the Wayland display \"" + wayland + "\" could not be opened";
  } else {
    why = "neither the X display \"" + x + "\" nor the Wayland display \"" + wayland +
          "\" could be opened";
  }
  if (const std::string driver = named("SDL_VIDEODRIVER");
      !driver.empty() && toolkit_error != nullptr && *toolkit_error != '\0')
    why += " (SDL_VIDEODRIVER " + driver + ": " + toolkit_error + ")";
  return why;
}

// The offscreen and dummy drivers show nothing: they count as a display only on request.
bool driver_shows_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  bool invisible = SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
  return !invisible || names_driver(SDL_getenv("SDL_VIDEODRIVER"), driver);
}

}  // namespace

// The toolkit stamps events in whole milliseconds; presents are stamped on the same clock to
// the microsecond, from the high-resolution counter read as the clock turns a millisecond.
PresentLog::PresentLog() {
  const char* path = std::getenv("KELVORA_PRESENT_LOG");
  if (path == nullptr || *path == '\0') return;
  file_.reset(std::fopen(path, "w"));
  if (!file_) return;
  std::setvbuf(file_.get(), nullptr, _IOLBF, 0);
  Uint64 start = SDL_GetTicks64(), tick = start;
  while (tick == start) tick = SDL_GetTicks64();
  counter_at_tick_zero_ = SDL_GetPerformanceCounter() - tick * SDL_GetPerformanceFrequency() / 1000;
}

void PresentLog::press(Uint32 timestamp_ms) {
  if (file_) std::fprintf(file_.get(), "press %u\n", timestamp_ms);
}

void PresentLog::present() {
  if (!file_) return;
  double ms = static_cast<double>(SDL_GetPerformanceCounter() - counter_at_tick_zero_) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
  std::fprintf(file_.get(), "present %.3f\n", ms);
  if (shown_) return;
  shown_ = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(file_.get(), "shown %lld.%06ld\n", static_cast<long long>(now.tv_sec),
               now.tv_nsec / 1000);
}

SdlWindow::SdlWindow(int width, int height, PresentLog& log)
    : log_(log), screen_width_(width), screen_height_(height) {}

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, PresentLog& log,
                                           std::string& failure) {
  std::unique_ptr<SdlWindow> w(new SdlWindow(width, height, log));
  // Read before standard error is silenced: a damaged file says so.
  w->place_path_ = window_place_path();
  if (!w->place_path_.empty()) w->kept_place_ = load_window_place(w->place_path_, std::cerr);

  QuietStandardError quiet;
  if (!w->video_.emplace(SDL_INIT_VIDEO).started()) {
    failure = no_display_reason(SDL_GetError());
    return nullptr;
  }
  if (!driver_shows_display()) {
    failure = no_display_reason(nullptr);
    return nullptr;
  }
  // Wayland leaves a window's position to the compositor alone.
  w->places_windows_ = SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "wayland") != 0;

  // Where the player left it, or the largest whole multiple of 640 x 480 that fits the
  // desktop. Hidden until its first picture: making the renderer may replace the window with
  // one it can draw in.
  Geometry at = w->initial_geometry();
  w->window_.reset(SDL_CreateWindow(
      "Kelvora", at.x, at.y, at.w, at.h,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | at.flags));
  if (!w->window_) {
    failure = "the window could not be made: " + std::string(SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_.get(), 160, 120);
  // Until the window reports otherwise, its place is the one it was asked for.
  w->place_.width = at.w;
  w->place_.height = at.h;
  if (w->places_windows_) {
    w->requested_position_ = Point{at.x, at.y};
    w->place_.x = at.x;
    w->place_.y = at.y;
  }
  w->renderer_.reset(SDL_CreateRenderer(
      w->window_.get(), -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
  if (!w->renderer_)
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1,
                                          SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  if (!w->renderer_ || !w->create_textures()) {
    failure = "the window cannot be drawn in: " + std::string(SDL_GetError());
    return nullptr;
  }
  return w;
}

// Going as the run unwinds, perhaps because memory ran out: a place that cannot be kept is
// not worth ending the run over.
SdlWindow::~SdlWindow() {
  try {
    if (window_) keep_place();
  } catch (...) {
  }
}

bool SdlWindow::create_textures() {
  SDL_Renderer* renderer = renderer_.get();
  scaled_.reset();
  screen_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  screen_width_, screen_height_));
  cursor_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  kCursorWidth, kCursorHeight));
  if (!screen_ || !cursor_) return false;
  SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(cursor_.get(), SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(cursor_.get(), SDL_BLENDMODE_BLEND);
  static constexpr auto arrow = cursor_rgba();
  SDL_UpdateTexture(cursor_.get(), nullptr, arrow.data(), kCursorWidth * 4);
  return true;
}

void SdlWindow::present(const Frame& frame) {
  if (frame.pixels == nullptr) return;
  if (shown_version_ == frame.version && !dirty_) return;
  if (frame.width != screen_width_ || frame.height != screen_height_) {
    screen_width_ = frame.width;
    screen_height_ = frame.height;
    shown_version_.reset();
    if (!create_textures()) return;
  }
  bool uploaded = shown_version_ != frame.version;
  if (uploaded) {
    upload(frame);
    shown_version_ = frame.version;
    cursor_visible_ = frame.cursor_visible;
    cursor_x_ = frame.cursor_x;
    cursor_y_ = frame.cursor_y;
    if (bool text = frame.screen == ShownScreen::text; text != showing_text_) {
      showing_text_ = text;
      typed_.clear();
      show_system_cursor();
    }
  }
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_.get());
  draw();
  if (uploaded) log_.present();
}

void SdlWindow::upload(const Frame& frame) {
  if (!screen_) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_.get(), nullptr, &pixels, &pitch) != 0) return;
  // Kept for screenshots, in the same storage frame after frame.
  shown_.width = frame.width;
  shown_.height = frame.height;
  shown_.pixels.assign(frame.pixels,
                       frame.pixels + static_cast<std::ptrdiff_t>(frame.width) * frame.height);
  shown_.palette = *frame.palette;
  const auto colors = rgba_palette(*frame.palette);
  for (int y = 0; y < frame.height; ++y)
    frame_row_to_rgba(frame, colors, y,
                      reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) + y * pitch));
  SDL_UnlockTexture(screen_.get());
}

// Shows the uploaded picture: enlarged by whole multiples without smoothing (with the cursor
// drawn in screen pixels), then smoothed to the final size. When the picture is a whole
// multiple of the screen each way, the one unsmoothed pass is already exact and is all.
void SdlWindow::draw() {
  if (!shown_version_ || !screen_) return;
  // A hidden window may hold a vsynced present back indefinitely; it is drawn when shown.
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    dirty_ = true;
    return;
  }
  dirty_ = false;
  SDL_Renderer* renderer = renderer_.get();
  PictureRect target = output_picture_rect();
  Point multiple = whole_multiples(target, screen_width_, screen_height_);
  int scaled_width = screen_width_ * multiple.x, scaled_height = screen_height_ * multiple.y;
  const bool exact = scaled_width == target.w && scaled_height == target.h;
  SDL_Point origin{0, 0};
  if (exact) {
    scaled_.reset();
    origin = {target.x, target.y};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  } else {
    int w = 0, h = 0;
    if (!scaled_ || SDL_QueryTexture(scaled_.get(), nullptr, nullptr, &w, &h) != 0 ||
        w != scaled_width || h != scaled_height) {
      scaled_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      scaled_width, scaled_height));
      if (!scaled_) return;
      SDL_SetTextureScaleMode(scaled_.get(), SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(renderer, scaled_.get());
  }
  SDL_Rect picture{origin.x, origin.y, scaled_width, scaled_height};
  SDL_RenderCopy(renderer, screen_.get(), nullptr, &picture);
  if (cursor_visible_ && pointer_over_picture_) {
    SDL_Rect at{origin.x + cursor_x_ * multiple.x, origin.y + cursor_y_ * multiple.y,
                kCursorWidth * multiple.x, kCursorHeight * multiple.y};
    SDL_RenderCopy(renderer, cursor_.get(), nullptr, &at);
  }
  if (!exact) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect rect{target.x, target.y, target.w, target.h};
    SDL_RenderCopy(renderer, scaled_.get(), nullptr, &rect);
  }
  SDL_RenderPresent(renderer);
}

void SdlWindow::toggle_fullscreen() {
  bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!fullscreen) note_place();
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

PictureRect SdlWindow::output_picture_rect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  return picture_rect(w, h);
}

// Window points and output pixels differ on high-density displays. A point stands for its
// middle.
OutputPoint SdlWindow::to_output(int window_x, int window_y) const {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window_.get(), &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_.get(), &output_w, &output_h);
  return {(window_x + 0.5) * output_w / std::max(window_w, 1),
          (window_y + 0.5) * output_h / std::max(window_h, 1)};
}

Point SdlWindow::to_window(OutputPoint output) const {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window_.get(), &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_.get(), &output_w, &output_h);
  return {static_cast<int>(output.x * window_w / std::max(output_w, 1)),
          static_cast<int>(output.y * window_h / std::max(output_h, 1))};
}

bool SdlWindow::pump(MouseDriver* mouse, bool follow_cursor) {
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event, mouse);
    any = true;
  }
  if (mouse != nullptr && (mouse->cursor_visible() != cursor_visible_ || mouse->x() != cursor_x_ ||
                           mouse->y() != cursor_y_)) {
    cursor_visible_ = mouse->cursor_visible();
    cursor_x_ = mouse->x();
    cursor_y_ = mouse->y();
    dirty_ |= follow_cursor && pointer_over_picture_;
  }
  if (dirty_) draw();
  return any;
}

void SdlWindow::block(int milliseconds, MouseDriver* mouse, bool follow_cursor) {
  SDL_Event event;
  if (milliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, milliseconds)) {
    handle(event, mouse);
    pump(mouse, follow_cursor);
  } else if (dirty_) {
    draw();
  }
}

void SdlWindow::handle(const SDL_Event& event, MouseDriver* mouse) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      throw RunEnded{kStatusClosed};
    case SDL_WINDOWEVENT:
      handle_window_event(event.window, mouse);
      break;
    case SDL_MOUSEMOTION: {
      track_pointer(event.motion.x, event.motion.y);
      bool ours =
          warp_target_ && warp_target_->x == event.motion.x && warp_target_->y == event.motion.y;
      warp_target_.reset();
      if (ours || mouse == nullptr) break;
      OutputPoint at = to_output(event.motion.x, event.motion.y);
      Point p = screen_point(output_picture_rect(), screen_width_, screen_height_, at.x, at.y);
      mouse->pointer_moved(p.x, p.y);
      if (record_ != nullptr) record_->moved(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) log_.press(event.button.timestamp);
      [[fallthrough]];
    case SDL_MOUSEBUTTONUP:
      // The driver counts a press where it has the pointer, which may be where the program
      // put it since the last real motion.
      if (int button = driver_button(event.button.button); button != 0 && mouse != nullptr) {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        mouse->button_changed(button, down);
        if (record_ != nullptr) down ? record_->pressed(button) : record_->released(button);
      }
      break;
    case SDL_KEYDOWN:
      if (!window_key(event.key)) type(event);
      break;
    case SDL_TEXTINPUT:
      type(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone; the next frame is uploaded afresh.
      create_textures();
      shown_version_.reset();
      break;
    default:
      break;
  }
}

// The window's own keys: F11 and Alt+Enter switch full screen, F12 saves the picture; their
// repeats do nothing.
bool SdlWindow::window_key(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  bool fullscreen = key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt);
  if (!fullscreen && key != SDLK_F12) return false;
  if (event.repeat) return true;
  fullscreen ? toggle_fullscreen() : save_screenshot();
  return true;
}

void SdlWindow::handle_window_event(const SDL_WindowEvent& event, MouseDriver* mouse) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      throw RunEnded{kStatusClosed};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (mouse != nullptr) mouse->release_all();
      if (mouse != nullptr && record_ != nullptr) record_->released_all();
      break;
    case SDL_WINDOWEVENT_MOVED:
      note_place();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (pointer_over_picture_) dirty_ = true;
      pointer_over_picture_ = false;
      SDL_ShowCursor(SDL_ENABLE);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      note_place();
      dirty_ = true;
      // The picture moved under a resting pointer (full screen on or off, say): whether our
      // cursor is drawn follows where the pointer is now, not where it was last reported.
      int pointer_x = 0, pointer_y = 0, window_x = 0, window_y = 0;
      SDL_GetGlobalMouseState(&pointer_x, &pointer_y);
      SDL_GetWindowPosition(window_.get(), &window_x, &window_y);
      track_pointer(pointer_x - window_x, pointer_y - window_y);
      break;
    }
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      dirty_ = true;
      break;
    default:
      break;
  }
}

// Our cursor is drawn, and the system's hidden, while the pointer is over the graphics screen.
void SdlWindow::track_pointer(int window_x, int window_y) {
  OutputPoint at = to_output(window_x, window_y);
  PictureRect r = output_picture_rect();
  bool over = at.x >= r.x && at.x < r.x + r.w && at.y >= r.y && at.y < r.y + r.h;
  if (over == pointer_over_picture_) return;
  pointer_over_picture_ = over;
  dirty_ = true;
  show_system_cursor();
}

void SdlWindow::show_system_cursor() {
  SDL_ShowCursor(pointer_over_picture_ && !showing_text_ ? SDL_DISABLE : SDL_ENABLE);
}

// Printable characters come as text, Return and Backspace as keys. A type-ahead of a few keys
// is kept for the next read of the console, as a keyboard's buffer keeps it.
void SdlWindow::type(const SDL_Event& event) {
  constexpr std::size_t kTypeAhead = 16;
  if (!showing_text_) return;
  auto add = [&](char key) {
    if (typed_.size() < kTypeAhead) typed_ += key;
  };
  if (event.type == SDL_TEXTINPUT) {
    for (const char* c = event.text.text; *c != '\0'; ++c)
      if (*c >= ' ' && *c <= '~') add(*c);
    return;
  }
  SDL_Keycode key = event.key.keysym.sym;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !event.key.repeat)
    add(static_cast<char>(ConsoleInput::kReturn));
  else if (key == SDLK_BACKSPACE)
    add(static_cast<char>(ConsoleInput::kBackspace));
}

std::string SdlWindow::take_typed() {
  return std::exchange(typed_, {});
}

void SdlWindow::set_title(const char* title) {
  SDL_SetWindowTitle(window_.get(), title);
}

bool SdlWindow::wait_for_dismissal(int milliseconds) {
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, milliseconds)) {
    if (dirty_) draw();
    return false;
  }
  do {
    switch (event.type) {
      case SDL_KEYDOWN:
        if (window_key(event.key)) break;  // full screen and screenshots work here too
        return true;
      case SDL_QUIT:
      case SDL_MOUSEBUTTONDOWN:
        return true;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
        handle_window_event(event.window, nullptr);
        break;
      case SDL_MOUSEMOTION:
        track_pointer(event.motion.x, event.motion.y);
        break;
      default:
        break;
    }
  } while (SDL_PollEvent(&event));
  if (dirty_) draw();
  return false;
}

void SdlWindow::move_pointer(int x, int y) {
  if (SDL_GetMouseFocus() != window_.get()) return;
  Point p = to_window(output_point(output_picture_rect(), screen_width_, screen_height_, x, y));
  SDL_WarpMouseInWindow(window_.get(), p.x, p.y);
  warp_target_ = p;
}

}  // namespace kelvora::platform
