// The desktop host.
//
// For: running Kelvora on a desktop. It shows the framebuffer in a resizable window at 4:3
// with black bars, scaled sharp-bilinear (nearest-neighbour to the largest whole multiple,
// then linear to the final size) with our arrow cursor drawn over the picture; turns the
// real mouse into driver input; plays the speaker's tones through the sound device, each
// change at its time stamp to the sample; and carries the console on standard input and
// output. An interrupt (Ctrl+C) ends the run with status 130 at the next wait or query.
//
// Depends on: SDL2 (video, events, audio) and POSIX poll, read and sigaction.
//
// Measuring: with KELVORA_PRESENT_LOG naming a file, every left press is written there as
// "press MS" with the event's own time stamp, and every newly uploaded frame as "present MS"
// when its present has returned, both in milliseconds on the toolkit's clock. Off otherwise.
//
// Cannot: show anything without a display (open_display fails, also on the toolkit's
// offscreen and dummy drivers unless SDL_VIDEODRIVER names them); play sound without a sound
// device (the run goes on silent, the reason on standard error); move the real pointer while
// it is outside the window; promise vsync. One host per process.
#include "platform/hosts/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "platform/cursor.h"
#include "platform/audio_schedule.h"
#include "platform/mouse_driver.h"

namespace kelvora::platform {

namespace {

constexpr int kSampleRate = 48'000;
constexpr int kAudioBufferFrames = 512;  // about 11 ms per callback
constexpr Micros kAudioLatency = 40'000;
constexpr Micros kDrainLimit = 1'000'000;  // how long the end waits for queued tones
constexpr int kMaxBlockMs = 50;            // the longest block: the interrupt is seen as often
constexpr Micros kPreciseTail = 2'000;     // the end of a wait is slept without events

// A signal handler can reach only static storage: the interrupt flag is the one piece of
// state that lives outside the host.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int) {
  interrupted.store(true);
}

void SDLCALL discard_log(void*, int, SDL_LogPriority, const char*) {}

void SDLCALL render_audio(void* schedule, Uint8* stream, int bytes) {
  static_cast<AudioSchedule*>(schedule)->render(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(bytes) / 2);
}

struct Point {
  int x, y;
};

// The picture's rectangle in an output of w x h pixels: the largest 4:3 one, centred.
SDL_Rect picture_rect(int w, int h) {
  int pw = w, ph = w * 3 / 4;
  if (ph > h) ph = h, pw = h * 4 / 3;
  return {(w - pw) / 2, (h - ph) / 2, std::max(pw, 1), std::max(ph, 1)};
}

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

// The offscreen and dummy drivers show nothing: they count as a display only on request.
bool driver_shows_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  bool invisible = SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
  return !invisible || names_driver(SDL_getenv("SDL_VIDEODRIVER"), driver);
}

int mouse_button(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseDriver::kLeft;
    case SDL_BUTTON_RIGHT:
      return MouseDriver::kRight;
    case SDL_BUTTON_MIDDLE:
      return MouseDriver::kMiddle;
    default:
      return 0;
  }
}

// The sound and display libraries under the toolkit print their own complaints while devices
// are probed; the host says what matters in one line instead.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

void check_interrupt() {
  if (interrupted.load()) throw RunEnded{130};
}

}  // namespace

struct SdlHost::Impl {
  Impl();
  ~Impl();

  // Sound.
  void open_audio();
  void drain_audio();

  // Display.
  bool open_display(int width, int height);
  void close_display();
  bool create_textures();
  void destroy_textures();
  void upload(const Frame& frame);
  void draw();
  void toggle_fullscreen();

  // Coordinates: window points and output pixels, through the picture's rectangle.
  Point to_screen(int window_x, int window_y) const;
  Point to_window(int screen_x, int screen_y) const;
  SDL_Rect output_picture_rect() const;

  // Events and waiting.
  bool pump(MouseDriver* mouse, bool follow_cursor);
  void handle(const SDL_Event& event, MouseDriver* mouse);
  void handle_window_event(const SDL_WindowEvent& event, MouseDriver* mouse);
  void track_pointer(int window_x, int window_y);
  void block(int milliseconds, MouseDriver* mouse, bool follow_cursor);

  // The measurement log.
  void open_present_log();
  void log_present();

  struct sigaction previous_interrupt {};

  SDL_AudioDeviceID audio = 0;
  std::optional<AudioSchedule> schedule;
  int audio_buffer_ms = 0;
  bool tone_set = false;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;  // the framebuffer in real colours, screen size
  SDL_Texture* scaled = nullptr;  // the whole-multiple enlargement, a render target
  SDL_Texture* cursor = nullptr;
  int scaled_width = 0, scaled_height = 0;
  int screen_width = 0, screen_height = 0;

  std::optional<std::uint64_t> shown_version;  // none until a frame is uploaded
  bool dirty = false;                          // the window needs the last frame again
  bool cursor_visible = false;
  int cursor_x = 0, cursor_y = 0;
  bool pointer_over_picture = false;
  std::optional<Point> warp_target;  // where our own pointer move lands, not real motion

  std::FILE* present_log = nullptr;
  Uint64 counter_at_tick_zero = 0;  // the high-resolution counter when the clock read 0 ms
};

SdlHost::Impl::Impl() {
  SDL_LogSetOutputFunction(discard_log, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");

  interrupted.store(false);
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART, so a blocked poll returns at once; a second interrupt ends the process
  // the ordinary way, should the program be stuck outside the host.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &previous_interrupt);

  open_audio();
  open_present_log();
}

SdlHost::Impl::~Impl() {
  close_display();
  if (audio != 0) {
    drain_audio();
    SDL_CloseAudioDevice(audio);
  }
  SDL_Quit();
  if (present_log != nullptr) std::fclose(present_log);
  sigaction(SIGINT, &previous_interrupt, nullptr);
}

void SdlHost::Impl::open_audio() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferFrames;
  wanted.callback = render_audio;
  wanted.userdata = &schedule.emplace(kSampleRate, kAudioLatency);
  SDL_AudioSpec obtained{};
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (audio != 0) {
    // The device starts paused: the schedule learns the real rate before the first callback,
    // in the same place the callback was given.
    schedule.emplace(obtained.freq, kAudioLatency);
    audio_buffer_ms = obtained.samples * 1000 / std::max(obtained.freq, 1) + 1;
    SDL_PauseAudioDevice(audio, 0);
    return;
  }
  std::string reason = "Sound is off: " + std::string(SDL_GetError()) + "\n";
  std::fputs(reason.c_str(), stderr);
  std::fflush(stderr);
  schedule.reset();
}

// Waits until the last change is rendered, then for the buffers still on their way to the
// speaker.
void SdlHost::Impl::drain_audio() {
  if (!tone_set) return;
  auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(kDrainLimit);
  while (std::chrono::steady_clock::now() < limit) {
    SDL_LockAudioDevice(audio);
    bool pending = schedule->pending();
    SDL_UnlockAudioDevice(audio);
    if (!pending) break;
    SDL_Delay(5);
  }
  SDL_Delay(static_cast<Uint32>(2 * audio_buffer_ms));
}

// The toolkit stamps events in whole milliseconds; presents are stamped on the same clock to
// the microsecond, from the high-resolution counter read as the clock turns a millisecond.
void SdlHost::Impl::open_present_log() {
  const char* path = std::getenv("KELVORA_PRESENT_LOG");
  if (path == nullptr || *path == '\0') return;
  present_log = std::fopen(path, "w");
  if (present_log == nullptr) return;
  std::setvbuf(present_log, nullptr, _IOLBF, 0);
  Uint64 start = SDL_GetTicks64(), tick = start;
  while (tick == start) tick = SDL_GetTicks64();
  counter_at_tick_zero = SDL_GetPerformanceCounter() - tick * SDL_GetPerformanceFrequency() / 1000;
}

void SdlHost::Impl::log_present() {
  if (present_log == nullptr) return;
  double ms = static_cast<double>(SDL_GetPerformanceCounter() - counter_at_tick_zero) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
  std::fprintf(present_log, "present %.3f\n", ms);
}

bool SdlHost::Impl::open_display(int width, int height) {
  close_display();
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!driver_shows_display()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  screen_width = width;
  screen_height = height;

  // The largest whole multiple of 640 x 480 that fits the desktop.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / 640, usable.h / 480));
  window = SDL_CreateWindow("Kelvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                            480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window != nullptr) {
    SDL_SetWindowMinimumSize(window, 160, 120);
    renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr)
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer == nullptr || !create_textures()) {
    close_display();
    return false;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  return true;
}

void SdlHost::Impl::close_display() {
  if (window == nullptr) return;
  destroy_textures();
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  renderer = nullptr;
  window = nullptr;
  shown_version.reset();
  dirty = false;
  pointer_over_picture = false;
  warp_target.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlHost::Impl::create_textures() {
  screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             screen_width, screen_height);
  cursor = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                             kCursorWidth, kCursorHeight);
  if (screen == nullptr || cursor == nullptr) return false;
  SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(cursor, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(cursor, SDL_BLENDMODE_BLEND);
  Uint32 arrow[kCursorHeight][kCursorWidth];
  for (int y = 0; y < kCursorHeight; ++y)
    for (int x = 0; x < kCursorWidth; ++x) {
      CursorInk ink = cursor_ink(x, y);
      arrow[y][x] = ink == CursorInk::kBlack   ? 0xFF000000u
                    : ink == CursorInk::kWhite ? 0xFFFFFFFFu
                                               : 0x00000000u;
    }
  SDL_UpdateTexture(cursor, nullptr, arrow, kCursorWidth * 4);
  return true;
}

void SdlHost::Impl::destroy_textures() {
  for (SDL_Texture* texture : {screen, scaled, cursor})
    if (texture != nullptr) SDL_DestroyTexture(texture);
  screen = scaled = cursor = nullptr;
  scaled_width = scaled_height = 0;
}

void SdlHost::Impl::upload(const Frame& frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen, nullptr, &pixels, &pitch) != 0) return;
  const auto& palette = *frame.palette;
  for (int y = 0; y < frame.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
    const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) row[x] = 0xFF000000u | palette[source[x] & 15u];
  }
  SDL_UnlockTexture(screen);
}

// Shows the uploaded picture: enlarged by whole multiples without smoothing (with the cursor
// drawn in screen pixels), then smoothed to the final size, which leaves whole multiples
// exact and keeps the rows even at any other size.
void SdlHost::Impl::draw() {
  if (renderer == nullptr || !shown_version) return;
  // A hidden window may hold a vsynced present back indefinitely; it is drawn when shown.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    dirty = true;
    return;
  }
  dirty = false;
  SDL_Rect target = output_picture_rect();
  int multiple_x = std::max(1, target.w / screen_width);
  int multiple_y = std::max(1, target.h / screen_height);
  if (scaled == nullptr || scaled_width != screen_width * multiple_x ||
      scaled_height != screen_height * multiple_y) {
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    scaled_width = screen_width * multiple_x;
    scaled_height = screen_height * multiple_y;
    scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               scaled_width, scaled_height);
    if (scaled == nullptr) return;
    SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
  }
  SDL_SetRenderTarget(renderer, scaled);
  SDL_RenderCopy(renderer, screen, nullptr, nullptr);
  if (cursor_visible && pointer_over_picture) {
    SDL_Rect at{cursor_x * multiple_x, cursor_y * multiple_y, kCursorWidth * multiple_x,
                kCursorHeight * multiple_y};
    SDL_RenderCopy(renderer, cursor, nullptr, &at);
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, scaled, nullptr, &target);
  SDL_RenderPresent(renderer);
}

void SdlHost::Impl::toggle_fullscreen() {
  bool fullscreen =
      (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty = true;
}

SDL_Rect SdlHost::Impl::output_picture_rect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return picture_rect(w, h);
}

// Window points and output pixels differ on high-density displays.
Point SdlHost::Impl::to_screen(int window_x, int window_y) const {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
  SDL_Rect r = picture_rect(output_w, output_h);
  // The middle of the point, in output pixels, then in screen pixels.
  double ox = (window_x + 0.5) * output_w / std::max(window_w, 1);
  double oy = (window_y + 0.5) * output_h / std::max(window_h, 1);
  int x = static_cast<int>(std::floor((ox - r.x) * screen_width / r.w));
  int y = static_cast<int>(std::floor((oy - r.y) * screen_height / r.h));
  return {std::clamp(x, 0, screen_width - 1), std::clamp(y, 0, screen_height - 1)};
}

Point SdlHost::Impl::to_window(int screen_x, int screen_y) const {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
  SDL_Rect r = picture_rect(output_w, output_h);
  double ox = r.x + (screen_x + 0.5) * r.w / screen_width;
  double oy = r.y + (screen_y + 0.5) * r.h / screen_height;
  return {static_cast<int>(std::floor(ox * window_w / std::max(output_w, 1))),
          static_cast<int>(std::floor(oy * window_h / std::max(output_h, 1)))};
}

// Delivers every pending event; true when there was one. Whatever is drawn shows the cursor
// where the driver has it now. With `follow_cursor` (during a wait, when no frame comes to
// show it) a moved cursor is drawn at once; otherwise the next frame shows it.
bool SdlHost::Impl::pump(MouseDriver* mouse, bool follow_cursor) {
  if (window == nullptr) return false;
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event, mouse);
    any = true;
  }
  if (mouse != nullptr && (mouse->cursor_visible() != cursor_visible || mouse->x() != cursor_x ||
                           mouse->y() != cursor_y)) {
    cursor_visible = mouse->cursor_visible();
    cursor_x = mouse->x();
    cursor_y = mouse->y();
    dirty |= follow_cursor && pointer_over_picture;
  }
  if (dirty) draw();
  return any;
}

void SdlHost::Impl::handle(const SDL_Event& event, MouseDriver* mouse) {
  switch (event.type) {
    case SDL_QUIT:
      throw RunEnded{0};
    case SDL_WINDOWEVENT:
      handle_window_event(event.window, mouse);
      break;
    case SDL_MOUSEMOTION: {
      track_pointer(event.motion.x, event.motion.y);
      bool ours =
          warp_target && warp_target->x == event.motion.x && warp_target->y == event.motion.y;
      warp_target.reset();
      if (ours || mouse == nullptr) break;
      Point p = to_screen(event.motion.x, event.motion.y);
      mouse->pointer_moved(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (present_log != nullptr && event.button.button == SDL_BUTTON_LEFT)
        std::fprintf(present_log, "press %u\n", event.button.timestamp);
      [[fallthrough]];
    case SDL_MOUSEBUTTONUP:
      // The driver counts a press where it has the pointer, which may be where the program
      // put it since the last real motion.
      if (int button = mouse_button(event.button.button); button != 0 && mouse != nullptr)
        mouse->button_changed(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      if (!event.key.repeat &&
          (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)))
        toggle_fullscreen();
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
      dirty = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone; the next frame is uploaded afresh.
      destroy_textures();
      create_textures();
      shown_version.reset();
      break;
    default:
      break;
  }
}

void SdlHost::Impl::handle_window_event(const SDL_WindowEvent& event, MouseDriver* mouse) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw RunEnded{0};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (mouse != nullptr) mouse->release_all();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (pointer_over_picture) dirty = true;
      pointer_over_picture = false;
      SDL_ShowCursor(SDL_ENABLE);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      dirty = true;
      break;
    default:
      break;
  }
}

// Our cursor is drawn, and the system's hidden, while the pointer is over the picture.
void SdlHost::Impl::track_pointer(int window_x, int window_y) {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
  SDL_Rect r = picture_rect(output_w, output_h);
  SDL_Point p{window_x * output_w / std::max(window_w, 1),
              window_y * output_h / std::max(window_h, 1)};
  bool over = SDL_PointInRect(&p, &r);
  if (over == pointer_over_picture) return;
  pointer_over_picture = over;
  dirty = true;
  SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

// Waits up to `milliseconds` for an event and delivers what came.
void SdlHost::Impl::block(int milliseconds, MouseDriver* mouse, bool follow_cursor) {
  milliseconds = std::clamp(milliseconds, 1, kMaxBlockMs);
  if (window == nullptr) {
    // Nothing can arrive; an interrupt cuts the sleep short.
    timespec pause{0, static_cast<long>(milliseconds) * 1'000'000};
    nanosleep(&pause, nullptr);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    handle(event, mouse);
    pump(mouse, follow_cursor);
  } else if (dirty) {
    draw();
  }
}

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}
SdlHost::~SdlHost() = default;

bool SdlHost::open_display(int width, int height) {
  return impl_->open_display(width, height);
}

void SdlHost::close_display() {
  impl_->close_display();
}

void SdlHost::present(const Frame& frame) {
  Impl& s = *impl_;
  if (s.renderer == nullptr || frame.pixels == nullptr) return;
  if (s.shown_version == frame.version && !s.dirty) return;
  if (frame.width != s.screen_width || frame.height != s.screen_height) {
    s.screen_width = frame.width;
    s.screen_height = frame.height;
    s.destroy_textures();
    if (!s.create_textures()) return;
    s.shown_version.reset();
  }
  bool uploaded = s.shown_version != frame.version;
  if (uploaded) {
    s.upload(frame);
    s.shown_version = frame.version;
    s.cursor_visible = frame.cursor_visible;
    s.cursor_x = frame.cursor_x;
    s.cursor_y = frame.cursor_y;
  }
  s.draw();
  if (uploaded) s.log_present();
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
  Impl& s = *impl_;
  if (s.audio == 0) return;
  s.tone_set = true;
  SDL_LockAudioDevice(s.audio);
  s.schedule->set_tone(at, hz);
  SDL_UnlockAudioDevice(s.audio);
}

// Only while the pointer is over the window: the program may not take it from elsewhere.
void SdlHost::move_pointer(int x, int y) {
  Impl& s = *impl_;
  if (s.window == nullptr || SDL_GetMouseFocus() != s.window) return;
  Point p = s.to_window(x, y);
  SDL_WarpMouseInWindow(s.window, p.x, p.y);
  s.warp_target = p;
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
