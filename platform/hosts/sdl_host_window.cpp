// The desktop host's window: making it, drawing what changed in frames and the cursor through
// its surface, and the window's events turned into driver input.
#include "platform/hosts/sdl_host_window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include "platform/buttons.h"
#include "platform/cursor.h"
#include "platform/host.h"
#include "platform/hosts/sdl_host_x_connection.h"
#include "platform/hosts/window_icon.h"
#include "platform/keys_overlay.h"
#include "platform/os/os.h"
#include "platform/peg_marks.h"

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
    return os::environment_variable(variable).value_or("");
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

SdlWindow::SdlWindow(int width, int height, PresentLog& log)
    : log_(log), screen_width_(width), screen_height_(height) {}

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, PresentLog& log,
                                           std::string& failure) {
  std::unique_ptr<SdlWindow> w(new SdlWindow(width, height, log));
  // Read before standard error is silenced: a damaged file says so.
  w->place_path_ = window_place_path();
  if (!w->place_path_.empty()) w->kept_place_ = load_window_place(w->place_path_, std::cerr);

  os::QuietStandardError quiet;
#ifdef KELVORA_X11
  take_over_x_failures();
#endif
  if (!w->video_.emplace(SDL_INIT_VIDEO).started()) {
    failure = no_display_reason(SDL_GetError());
    return nullptr;
  }
  if (!driver_shows_display()) {
    failure = no_display_reason(nullptr);
    return nullptr;
  }
  // The window's surface goes to the display as it is, not through a renderer made for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Wayland leaves a window's position to the compositor alone.
  w->places_windows_ = SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "wayland") != 0;

  // Where the player left it, or the largest whole multiple of 640 x 480 that fits the
  // desktop. Hidden until its first picture.
  Geometry at = w->initial_geometry();
  w->window_.reset(SDL_CreateWindow(
      "Kelvora", at.x, at.y, at.w, at.h,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | at.flags));
  if (!w->window_) {
    failure = "the window could not be made: " + std::string(SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_.get(), 160, 120);
#ifdef KELVORA_X11
  watch_x_window(w->window_.get());
#endif
  w->set_icon();
  // Until the window reports otherwise, its place is the one it was asked for.
  w->place_.width = at.w;
  w->place_.height = at.h;
  if (w->places_windows_) {
    w->requested_position_ = Point{at.x, at.y};
    w->place_.x = at.x;
    w->place_.y = at.y;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(w->window_.get());
  if (surface == nullptr) {
    failure = "the window cannot be drawn in: " + std::string(SDL_GetError());
    return nullptr;
  }
  if (surface->format->BytesPerPixel != 4) {
    failure = "the window cannot be drawn in: its surface has " +
              std::to_string(surface->format->BytesPerPixel) + " bytes a pixel, not 4";
    return nullptr;
  }
  return w;
}

// The program's own icon, for the window's title bar and the window lists. A window without
// it still plays.
void SdlWindow::set_icon() {
  // The toolkit only reads the pixels, though it asks for them as writable.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(kWindowIconRgb), kWindowIconSide, kWindowIconSide, 24,
      3 * kWindowIconSide, SDL_PIXELFORMAT_RGB24);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_.get(), icon);
  SDL_FreeSurface(icon);
}

// Going as the run unwinds, perhaps because memory ran out: a place that cannot be kept is
// not worth ending the run over.
SdlWindow::~SdlWindow() {
  try {
    if (window_) keep_place();
  } catch (...) {
  }
}

// Once closed (or destroyed by another program), the window shows nothing more.
void SdlWindow::present(const Frame& frame) {
  if (frame.pixels == nullptr || closed_) return;
  if (shown_version_ == frame.version && !dirty_) return;
  const bool taken = shown_version_ != frame.version;
  if (taken) take(frame);
  if (!appeared_) {
    SDL_ShowWindow(window_.get());
    appeared_ = true;
    awaiting_frame_ = kept_place_.has_value();
  }
  draw();
  if (taken) log_.present();
}

// Keeps the frame, noting which of its pixels differ from the last one's; a new size, palette
// or screen is drawn afresh.
void SdlWindow::take(const Frame& frame) {
  const bool text = frame.screen == ShownScreen::text;
  if (!shown_version_ || frame.width != screen_width_ || frame.height != screen_height_ ||
      *frame.palette != shown_.palette || text != showing_text_) {
    screen_width_ = frame.width;
    screen_height_ = frame.height;
    redraw_all();
  } else {
    changed_ = united(changed_,
                      changed_rect(shown_.pixels.data(), frame.pixels, frame.width, frame.height));
  }
  shown_version_ = frame.version;
  shown_.width = frame.width;
  shown_.height = frame.height;
  shown_.pixels.assign(frame.pixels,
                       frame.pixels + static_cast<std::ptrdiff_t>(frame.width) * frame.height);
  shown_.palette = *frame.palette;
  marks_.assign(frame.marks.begin(), frame.marks.end());
  cursor_visible_ = frame.cursor_visible;
  cursor_x_ = frame.cursor_x;
  cursor_y_ = frame.cursor_y;
  dirty_ = true;
  if (text != showing_text_) {
    showing_text_ = text;
    typed_.clear();
    show_system_cursor();
  }
}

void SdlWindow::redraw_all() {
  redraw_all_ = true;
  dirty_ = true;
}

// Draws what is not shown yet: the screen pixels that changed and where the cursor was and
// is, enlarged sharp into the window's surface, and sends only the rectangle they cover to
// the display; after a resize, an expose or a new screen, the whole window with its bars.
void SdlWindow::draw() {
  if (!shown_version_) return;
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    dirty_ = true;
    return;
  }
  // A resize gives the window a new surface, perhaps in another format.
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  dirty_ = false;
  if (Point size{surface->w, surface->h}; !scaler_ || size != surface_size_) {
    surface_size_ = size;
    redraw_all_ = true;
  }
  const PixelRect screen{0, 0, screen_width_, screen_height_};
  if (redraw_all_) {
    scaler_.emplace(screen_width_, screen_height_, picture_rect(surface->w, surface->h));
    for (std::size_t i = 0; i < colors_.size(); ++i)
      colors_[i] = SDL_MapRGB(surface->format, shown_.palette[i] >> 16 & 0xFF,
                              shown_.palette[i] >> 8 & 0xFF, shown_.palette[i] & 0xFF);
    black_ = SDL_MapRGB(surface->format, 0, 0, 0);
    white_ = SDL_MapRGB(surface->format, 255, 255, 255);
    composed_.resize(static_cast<std::size_t>(screen_width_) * screen_height_);
    changed_ = screen;
  }
  std::optional<Point> cursor;
  if (cursor_visible_ && (pointer_over_picture_ || keys_moved_cursor_))
    cursor = Point{cursor_x_, cursor_y_};
  if (cursor != drawn_cursor_) {
    for (const auto& at : {drawn_cursor_, cursor})
      if (at) changed_ = united(changed_, {at->x, at->y, kCursorWidth, kCursorHeight});
    drawn_cursor_ = cursor;
  }
  changed_ = clipped(changed_, screen);
  compose(changed_);
  const PixelRect area = scaler_->output_rect(changed_);
  changed_ = {};
  if (area.empty() && !redraw_all_) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  if (redraw_all_) fill_bars(pixels, pitch, surface->w, surface->h, scaler_->picture(), black_);
  scaler_->draw(composed_.data(), pixels, pitch, area);
  if (marks_on_)
    paint_marks(marks_, {scaler_->picture(), screen_width_, screen_height_}, area,
                {pixels, pitch, black_, white_}, drawn_cursor_);
  if (keys_shown_) paint_keys_overlay(pixels, pitch, scaler_->picture(), area, white_);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (std::exchange(redraw_all_, false)) {
    SDL_UpdateWindowSurface(window_.get());
  } else {
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
  }
}

// The kept picture's pixels in `rect` in the surface's colours, with our cursor over them.
void SdlWindow::compose(const PixelRect& rect) {
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screen_width_;
    for (int x = rect.x; x < rect.x + rect.w; ++x)
      composed_[row + x] = colors_[shown_.pixels[row + x] & 15u];
  }
  if (!drawn_cursor_) return;
  const PixelRect arrow =
      clipped({drawn_cursor_->x, drawn_cursor_->y, kCursorWidth, kCursorHeight}, rect);
  for (int y = arrow.y; y < arrow.y + arrow.h; ++y)
    for (int x = arrow.x; x < arrow.x + arrow.w; ++x) {
      const CursorInk ink = cursor_ink(x - drawn_cursor_->x, y - drawn_cursor_->y);
      if (ink != CursorInk::kClear)
        composed_[static_cast<std::size_t>(y) * screen_width_ + x] =
            ink == CursorInk::kBlack ? black_ : white_;
    }
}

void SdlWindow::show_marks(bool on, std::function<void(bool)> toggled) {
  marks_on_ = on;
  marks_toggled_ = std::move(toggled);
  redraw_all();
}

void SdlWindow::toggle_marks() {
  marks_on_ = !marks_on_;
  redraw_all();
  if (marks_toggled_) marks_toggled_(marks_on_);
}

void SdlWindow::toggle_fullscreen() {
  bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!fullscreen) note_place();
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_all();
}

// The window's size in pixels, which its surface has.
Point SdlWindow::output_size() const {
  Point size;
  SDL_GetWindowSizeInPixels(window_.get(), &size.x, &size.y);
  return size;
}

PictureRect SdlWindow::output_picture_rect() const {
  const Point size = output_size();
  return picture_rect(size.x, size.y);
}

// Window points and output pixels differ on high-density displays. A point stands for its
// middle.
OutputPoint SdlWindow::to_output(int window_x, int window_y) const {
  int window_w = 1, window_h = 1;
  SDL_GetWindowSize(window_.get(), &window_w, &window_h);
  const Point output = output_size();
  return {(window_x + 0.5) * output.x / std::max(window_w, 1),
          (window_y + 0.5) * output.y / std::max(window_h, 1)};
}

Point SdlWindow::to_window(OutputPoint output) const {
  int window_w = 1, window_h = 1;
  SDL_GetWindowSize(window_.get(), &window_w, &window_h);
  const Point size = output_size();
  return {static_cast<int>(output.x * window_w / std::max(size.x, 1)),
          static_cast<int>(output.y * window_h / std::max(size.y, 1))};
}

bool SdlWindow::pump(MouseDriver* mouse, bool follow_cursor) {
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event, mouse);
    any = true;
  }
  if (destroyed()) {
    closed_ = true;
    throw RunEnded{kStatusClosed};
  }
  if (awaiting_frame_) fit_frame();
  if (mouse != nullptr && (mouse->cursor_visible() != cursor_visible_ || mouse->x() != cursor_x_ ||
                           mouse->y() != cursor_y_)) {
    cursor_visible_ = mouse->cursor_visible();
    cursor_x_ = mouse->x();
    cursor_y_ = mouse->y();
    dirty_ |= follow_cursor && (pointer_over_picture_ || keys_moved_cursor_);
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
      if (keys_moved_cursor_) dirty_ = true;
      keys_moved_cursor_ = false;
      OutputPoint at = to_output(event.motion.x, event.motion.y);
      Point p = screen_point(output_picture_rect(), screen_width_, screen_height_, at.x, at.y);
      mouse->pointer_moved(p.x, p.y);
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
      }
      break;
    case SDL_KEYDOWN:
      if (window_key(event.key)) break;
      if (showing_text_)
        type(event);
      else
        play_key(event.key);
      break;
    case SDL_TEXTINPUT:
      type(event);
      break;
    default:
      break;
  }
}

// The window's own keys: F11 and Alt+Enter switch full screen, F12 saves the picture, F1 shows
// or hides the keys, F2 switches the marks, F3 turns speech on or off; their repeats do nothing.
bool SdlWindow::window_key(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  bool fullscreen = key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt);
  if (!fullscreen && key != SDLK_F12 && key != SDLK_F1 && key != SDLK_F2 && key != SDLK_F3)
    return false;
  if (event.repeat) return true;
  if (key == SDLK_F1) {
    keys_shown_ = !keys_shown_;
    redraw_all();
  } else if (key == SDLK_F3) {
    if (toggle_speech_) toggle_speech_();
  } else if (key == SDLK_F2) {
    toggle_marks();
  } else {
    fullscreen ? toggle_fullscreen() : save_screenshot();
  }
  return true;
}

void SdlWindow::handle_window_event(const SDL_WindowEvent& event, MouseDriver* mouse) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      throw RunEnded{kStatusClosed};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (mouse != nullptr) mouse->release_all();
      break;
    case SDL_WINDOWEVENT_MOVED:
      note_place();
      follow_resting_pointer();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (pointer_over_picture_) dirty_ = true;
      pointer_over_picture_ = false;
      SDL_ShowCursor(SDL_ENABLE);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      note_place();
      redraw_all();
      follow_resting_pointer();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      redraw_all();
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

// The picture moved on the screen under a pointer that need not move (the window moved or
// changed its size, full screen on or off): whether our cursor is drawn follows where the
// pointer is now, not the window point it was last reported at. Every move and size change the
// window reports comes here, the last one too, so the cursor ends where the picture settled.
// On X the display itself is asked where the pointer is on the window as it stands: the
// toolkit's own answer can come from a stale cache, or from the window's place before the
// window manager has moved it.
void SdlWindow::follow_resting_pointer() {
  if (SDL_GetMouseFocus() != window_.get()) return;
  Point pointer;
#ifdef KELVORA_X11
  if (x_pointer_in_window(pointer.x, pointer.y)) return track_pointer(pointer.x, pointer.y);
#endif
  Point window_at;
  SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
  SDL_GetWindowPosition(window_.get(), &window_at.x, &window_at.y);
  track_pointer(pointer.x - window_at.x, pointer.y - window_at.y);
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

void SdlWindow::play_key(const SDL_KeyboardEvent& event) {
  if (keyboard_ == nullptr || (event.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return;
  const SDL_Keycode key = event.keysym.sym;
  const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
  std::optional<Key> played;
  if (key >= SDLK_0 && key <= SDLK_9)
    played = digit_key(key - SDLK_0);
  else if (key >= SDLK_a && key <= SDLK_z)
    played = letter_key(static_cast<char>(key));
  else if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    played = digit_key(key - SDLK_KP_1 + 1);
  else if (key == SDLK_KP_0)
    played = digit_key(0);
  switch (key) {
    case SDLK_TAB:
      played = shift ? Key::shift_tab : Key::tab;
      break;
    case SDLK_SPACE:
      played = Key::space;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      played = Key::enter;
      break;
    case SDLK_ESCAPE:
      played = Key::escape;
      break;
    case SDLK_BACKSPACE:
      played = Key::backspace;
      break;
    case SDLK_LEFT:
      played = Key::left;
      break;
    case SDLK_RIGHT:
      played = Key::right;
      break;
    case SDLK_UP:
      played = Key::up;
      break;
    case SDLK_DOWN:
      played = Key::down;
      break;
    case SDLK_F5:
      played = Key::f5;
      break;
    default:
      break;
  }
  if (!played) return;
  log_.press(event.timestamp);
  keyboard_->pressed(*played);
  keys_moved_cursor_ = true;
  dirty_ = true;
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
  if (destroyed()) return true;
  if (dirty_) draw();
  return false;
}

// Another program may destroy the window, which closes it as the player's close does.
bool SdlWindow::destroyed() const {
#ifdef KELVORA_X11
  return x_window_destroyed();
#else
  return false;
#endif
}

void SdlWindow::move_pointer(int x, int y) {
  if (SDL_GetMouseFocus() != window_.get()) return;
  Point p = to_window(output_point(output_picture_rect(), screen_width_, screen_height_, x, y));
  SDL_WarpMouseInWindow(window_.get(), p.x, p.y);
  warp_target_ = p;
}

}  // namespace kelvora::platform
