// SdlWindow: the desktop host's window. It shows the screen the PC shows (the text screen or
// the graphics screen) in a resizable window at 4:3 with black bars, scaled sharp
// (picture_rect.h), with our arrow cursor drawn over the graphics screen while the real pointer
// is over it or the keys move it. Only what changed since the last picture is drawn and sent to the
// display, through the window's own surface (sharp_scaler.h); turns the real mouse into driver
// input, keys typed on the text screen into console keys and the keys of the keys table during
// graphics into the PC's keyboard (keys_table.h); F11 and Alt+Enter switch full screen; F12 saves
// the picture as a PNG (screenshot.h). It is made hidden and shown with its first picture, so no
// other picture and no other window flashes up first. The window opens where the player left it
// last time, at that size and in full screen if it was (window_place.h), and keeps that place when
// it goes.
//
// F2 switches the pegs' marks and F1 shows the keys table, both drawn over the picture at the
// window's own resolution (peg_marks.h, keys_overlay.h).
//
// Depends on: SDL2 video and events. Cannot: open without a display (also not on the toolkit's
// offscreen and dummy drivers unless SDL_VIDEODRIVER names them); move the real pointer while
// it is outside the window; wait for the display's refresh.

#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/hosts/sdl_host_owners.h"
#include "platform/hosts/sdl_host_present_log.h"
#include "platform/hosts/window_place.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/picture_rect.h"
#include "platform/png/png_file.h"
#include "platform/sharp_scaler.h"

namespace kelvora::platform {

class SdlWindow {
 public:
  // A window for a width x height screen; nullptr when no display can show it, with the
  // reason in words in `failure`.
  static std::unique_ptr<SdlWindow> open(int width, int height, PresentLog& log,
                                         std::string& failure);
  // Keeps the window's place for the next run.
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Where the keys typed during graphics go (nullptr: nowhere).
  void deliver_keys_to(Keyboard* keyboard) { keyboard_ = keyboard; }
  // F3 (not its repeats) calls `toggle`: speech on or off.
  void on_speech_key(std::function<void()> toggle) { toggle_speech_ = std::move(toggle); }
  // Whether the pegs' marks are drawn over the picture (peg_marks.h); F2 switches them and
  // tells `toggled` the new choice.
  void show_marks(bool on, std::function<void(bool)> toggled);

  // Shows the frame; the window appears with the first one.
  void present(const Frame& frame);
  // The console keys (ConsoleInput) typed since the last call, while the text screen showed.
  std::string take_typed();
  void set_title(const char* title);
  // Whether the player has closed the window (the run then ends).
  bool closed() const { return closed_; }
  // Waits up to `milliseconds` for a key, a click or the window's close, and says whether one
  // came; the picture is kept up to date meanwhile.
  bool wait_for_dismissal(int milliseconds);
  // Delivers every pending event; true when there was one. Whatever is drawn shows the cursor
  // where the driver has it now. With `follow_cursor` (during a wait, when no frame comes to
  // show it) a moved cursor is drawn at once; otherwise the next frame shows it. The window's
  // close ends the run (RunEnded{kStatusClosed}).
  bool pump(MouseDriver* mouse, bool follow_cursor);
  // Waits up to `milliseconds` for an event (-1: until one comes) and delivers what came.
  void block(int milliseconds, MouseDriver* mouse, bool follow_cursor);
  // Only while the pointer is over the window: the program may not take it from elsewhere.
  void move_pointer(int x, int y);

 private:
  // Where and how the window is made: from the place kept last time, fitted to the displays.
  struct Geometry {
    int x, y, w, h;
    Uint32 flags;
  };

  SdlWindow(int width, int height, PresentLog& log);
  Geometry initial_geometry() const;
  void fit_frame();
  void set_icon();
  void note_place();
  void keep_place();
  void save_screenshot();
  bool window_key(const SDL_KeyboardEvent& event);
  void take(const Frame& frame);
  void draw();
  void redraw_all();
  void compose(const PixelRect& rect);
  void toggle_fullscreen();
  void toggle_marks();
  void handle(const SDL_Event& event, MouseDriver* mouse);
  void handle_window_event(const SDL_WindowEvent& event, MouseDriver* mouse);
  void track_pointer(int window_x, int window_y);
  void follow_resting_pointer();
  bool destroyed() const;
  void type(const SDL_Event& event);
  // A key of the keys table during graphics, repeats too, into the PC's keyboard; a key with
  // Ctrl, Alt or the system key held is the desktop's.
  void play_key(const SDL_KeyboardEvent& event);
  void show_system_cursor();

  // Coordinates: window points and output pixels, through the picture's rectangle.
  Point output_size() const;
  PictureRect output_picture_rect() const;
  OutputPoint to_output(int window_x, int window_y) const;
  Point to_window(OutputPoint output) const;

  PresentLog& log_;
  // Declared in the order they are made, so they are given back in reverse.
  std::optional<SdlSubsystem> video_;
  SdlPtr<SDL_Window> window_;
  int screen_width_ = 0, screen_height_ = 0;

  std::optional<std::uint64_t> shown_version_;  // none until a frame is taken
  bool dirty_ = false;                 // the window does not show the last frame and cursor yet
  bool redraw_all_ = true;             // the whole window, bars too, is to be drawn again
  PixelRect changed_;                  // the screen pixels not drawn since they changed
  std::optional<Point> drawn_cursor_;  // where the drawn picture has our cursor
  // The picture last taken with the cursor, in the surface's pixels, screen size.
  std::vector<std::uint32_t> composed_;
  std::array<std::uint32_t, 16> colors_{};  // the palette in the surface's pixels
  std::uint32_t black_ = 0, white_ = 0;
  std::optional<SharpScaler> scaler_;  // for the surface's size
  Point surface_size_;
  bool cursor_visible_ = false;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool pointer_over_picture_ = false;
  std::optional<Point> warp_target_;  // where our own pointer move lands, not real motion
  bool showing_text_ = false;
  std::string typed_;
  bool closed_ = false;

  Keyboard* keyboard_ = nullptr;
  bool keys_moved_cursor_ = false;  // a key came after the last real motion: our cursor shows
  std::function<void()> toggle_speech_;
  IndexedImage shown_;          // the picture last taken, for screenshots and to find what changed
  std::vector<PegMark> marks_;  // the pegs it shows
  bool marks_on_ = false;
  bool keys_shown_ = false;  // F1's keys table over the picture (keys_overlay.h)
  std::function<void(bool)> marks_toggled_;

  std::string place_path_;                 // empty: no place is kept
  std::optional<WindowPlace> kept_place_;  // what the file said at the start
  WindowPlace place_;                      // the window when not full screen
  bool places_windows_ = true;             // whether the window system lets us set a position
  // Where the window was asked to appear, and how far from there the window manager put it
  // (its frame, say), learnt from the first move it reports: a kept position is the asked-for
  // one, so that the window comes back where it was.
  std::optional<Point> requested_position_;
  std::optional<Point> placement_offset_;
  bool appeared_ = false;        // the window is shown with the first frame, and only then
  bool awaiting_frame_ = false;  // shown, and the window manager's frame not yet known
};

}  // namespace kelvora::platform
