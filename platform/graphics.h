// The graphics library of the emulated PC: a 16-colour framebuffer of 640 x 480 or 640 x 350
// with the operations the program draws with, under the library's own names. Colours act
// through their low four bits; every write is clipped to the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/colors.h"
#include "platform/frame.h"

namespace kelvora::platform {

class Host;
class TextScreen;
struct StrokeFont;

// Drivers and modes.
inline constexpr int DETECT = 0;
inline constexpr int EGA = 3;
inline constexpr int VGA = 9;
inline constexpr int EGAHI = 1;  // 640 x 350, 16 colours
inline constexpr int VGAHI = 2;  // 640 x 480, 16 colours

// graphresult() values.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grInvalidMode = -10;
inline constexpr int grInvalidFont = -13;

// Fonts, directions, justification.
inline constexpr int DEFAULT_FONT = 0;
inline constexpr int TRIPLEX_FONT = 1;
inline constexpr int SMALL_FONT = 2;
inline constexpr int HORIZ_DIR = 0;
inline constexpr int LEFT_TEXT = 0;
inline constexpr int CENTER_TEXT = 1;
inline constexpr int RIGHT_TEXT = 2;
inline constexpr int BOTTOM_TEXT = 0;
inline constexpr int TOP_TEXT = 2;

// Fill patterns and put operations.
inline constexpr int EMPTY_FILL = 0;
inline constexpr int SOLID_FILL = 1;
inline constexpr int COPY_PUT = 0;

// The linked adapter driver: what registerbgidriver checks before graphics can start.
struct DriverImage {
  std::uint32_t magic;
  std::uint16_t mode_count;
  std::uint16_t heights[2];  // EGAHI, VGAHI
  std::uint32_t checksum;
};
extern const DriverImage linked_egavga_driver;

class Graphics {
 public:
  // `text` is the adapter's text mode, which closegraph sets again.
  Graphics(Host& host, TextScreen& text) : host_(host), text_(text) {}

  // Registration and the start and end of graphics mode.
  int registerbgidriver(const DriverImage& driver);
  int registerbgifont(const StrokeFont& font);
  void initgraph(int& driver, int& mode, const char* path);
  void closegraph();
  int graphresult();

  int getmaxx() const { return kScreenWidth - 1; }
  int getmaxy() const { return height_ - 1; }

  // Colours and styles.
  void setbkcolor(int color);
  void setcolor(int color) { color_ = color; }
  int getcolor() const { return color_; }
  void setfillstyle(int pattern, int color);
  void settextstyle(int font, int direction, int size);
  void settextjustify(int horizontal, int vertical);

  // Lines and outlines.
  void moveto(int x, int y) { cp_x_ = x, cp_y_ = y; }
  void lineto(int x, int y);
  void line(int x1, int y1, int x2, int y2);
  void rectangle(int left, int top, int right, int bottom);
  void drawpoly(int count, const std::int16_t* points);
  void circle(int x, int y, int radius);

  // Fills.
  void fillpoly(int count, const std::int16_t* points);
  void fillellipse(int x, int y, int x_radius, int y_radius);

  // Pixels and saved areas. An image is a 4-byte header (width - 1, height - 1, 16 bits
  // each) followed by one colour number per pixel.
  void putpixel(int x, int y, int color);
  int getpixel(int x, int y) const;
  unsigned imagesize(int left, int top, int right, int bottom) const;
  void getimage(int left, int top, int right, int bottom, void* buffer) const;
  void putimage(int left, int top, const void* buffer, int op);

  // Text in the stroked fonts, placed by the justification.
  void outtext(std::string_view text);
  void outtextxy(int x, int y, std::string_view text);
  int textwidth(std::string_view text) const;
  int textheight(std::string_view text) const;

  // For tests: told when a screen area is saved (getimage) and after one is put back
  // (putimage), so a test can check that what was covered comes back exactly.
  class AreaObserver {
   public:
    virtual void area_saved(int left, int top, int right, int bottom) = 0;
    virtual void area_restored(int left, int top) = 0;

   protected:
    ~AreaObserver() = default;
  };
  void set_area_observer(AreaObserver* observer) { area_observer_ = observer; }

  // For hosts and tests.
  Frame frame() const;
  // How many drawing operations reached beyond the screen (their pixels there are clipped).
  std::uint64_t off_screen_draws() const { return off_screen_draws_; }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  int height() const { return height_; }
  bool active() const { return active_; }
  std::uint64_t version() const { return version_; }

 private:
  void plot(int x, int y, int color) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_))
      pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(color & 15);
  }
  // Counts an operation whose extent, corners in any order, reaches beyond the screen.
  void note_extent(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  void span(int y, int x1, int x2, int color);  // one clipped row, x1 <= x2
  void draw_line(int x1, int y1, int x2, int y2, int color);
  void draw_text(int x, int y, std::string_view text);
  const StrokeFont* current_font() const;
  int text_scale() const;  // pixels per font unit at the current style, in thousandths

  Host& host_;
  TextScreen& text_;
  std::array<std::uint8_t, kScreenWidth * kMaxScreenHeight> pixels_{};
  std::array<std::uint32_t, 16> palette_ = kStandardPalette;
  int height_ = kMaxScreenHeight;
  bool active_ = false;
  bool driver_registered_ = false;
  int result_ = grOk;
  std::uint64_t version_ = 0;
  std::uint64_t off_screen_draws_ = 0;
  AreaObserver* area_observer_ = nullptr;

  int color_ = 15;
  int fill_pattern_ = SOLID_FILL;
  int fill_color_ = 15;
  int cp_x_ = 0;
  int cp_y_ = 0;

  std::array<const StrokeFont*, 3> fonts_{};
  int font_ = DEFAULT_FONT;
  int text_size_ = 1;
  int justify_h_ = LEFT_TEXT;
  int justify_v_ = TOP_TEXT;
};

}  // namespace kelvora::platform
