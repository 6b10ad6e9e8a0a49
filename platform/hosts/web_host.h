// WebHost: the emulated PC's real world in a browser page. The page's module (web/host.js)
// owns the canvas, the pointer, the speaker and the console; this host hands frames (the
// text screen or graphics), tones and text to it and takes the pointer events and console
// keys it queued.
//
// Depends on: emscripten with Asyncify (only web_host.cpp sees it) and the page's `host`
// object. Cannot: run outside such a page; move the real pointer; end the page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/host_settings.h"

namespace kelvora::platform {

class WebHost final : public Host {
 public:
  // Hands the page's speaker the filter of the speaker model the settings choose.
  explicit WebHost(HostSettings settings = {});
  const HostSettings& settings() const { return settings_; }

  void attach_keyboard(Keyboard* keyboard) override { keyboard_ = keyboard; }
  bool open_display(int width, int height) override;
  void close_display() override;
  void present(const Frame& frame) override;
  void poll_input(MouseDriver& mouse, bool idle) override;
  void wait_until(Micros until, MouseDriver& mouse) override;
  void set_tone(Micros at, double hz) override;
  bool has_pointing_device() override;
  Micros now() override;
  std::int64_t calendar_time() override;
  void write_console(std::string_view text) override;
  void write_error(std::string_view text) override;
  void flush_console() override;
  void read_console(ConsoleInput& input, Micros until) override;
  // Into the page's live region and its table of the board, for a screen reader; the page's
  // live mirror of the console already says the text screen.
  void say(std::string_view sentence) override;
  bool mirrors_console() const override { return true; }
  void show_board(const std::vector<BoardRow>& rows) override;

  // Tells the page that the program has returned `status`.
  void report_end(int status);

 private:
  HostSettings settings_;
  // Applies every queued pointer event to the mouse model; true when there was one.
  bool deliver_input(MouseDriver& mouse);

  std::string console_;  // written but not yet flushed
  Keyboard* keyboard_ = nullptr;

  bool display_open_ = false;
  // The screen the page shows: the text screen or graphics, at its size.
  ShownScreen shown_screen_ = ShownScreen::text;
  int screen_width_ = 0, screen_height_ = 0;
  bool shown_any_ = false;
  std::uint64_t shown_version_ = 0;
  std::vector<std::uint8_t> shown_pixels_;  // the colour numbers on the canvas
  std::array<std::uint32_t, 16> shown_palette_{};
  std::vector<std::uint32_t> rgba_;  // the picture in the canvas's byte order
  bool cursor_visible_ = false;
  int cursor_x_ = -1, cursor_y_ = -1;

  // Where the page last reported the pointer. Only a report elsewhere (or a new touch) moves
  // the driver's pointer, so after the program has moved it (a reset, function 4) presses
  // count there until the real pointer moves.
  int pointer_x_ = -1, pointer_y_ = -1;
};

}  // namespace kelvora::platform
