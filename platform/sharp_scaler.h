// The sharp enlargement of a screen into an output buffer, drawn a rectangle at a time: the
// picture enlarged by the largest whole multiples that fit (picture_rect.h), then smoothed
// linearly to its final size. Both steps are one lookup per output column and per output row
// (two source indices and the weight of the second), made once per output size; at whole
// multiples every weight is 0 and the picture is an exact copy. Where no column has a weight
// (the width a whole multiple, as in the usual windows), two screen rows are mixed once per
// output row and then copied out, rather than mixed per output pixel: the same bytes, a few
// times faster. Pixels are 32 bits whose four bytes are mixed alike, so any 8-bit-a-channel
// layout works. Also: which part of a screen changed between two frames.
//
// Free of any toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture_rect.h"

namespace kelvora::platform {

// A rectangle of pixels; empty when w or h is not positive.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both.
PixelRect united(const PixelRect& a, const PixelRect& b);
// The part of `a` inside `b`.
PixelRect clipped(const PixelRect& a, const PixelRect& b);

// The pixels that differ between two width x height screens of one byte a pixel: the rows
// compared whole first, then the columns within them.
PixelRect changed_rect(const std::uint8_t* before, const std::uint8_t* after, int width,
                       int height);

class SharpScaler {
 public:
  // A screen_width x screen_height screen shown in `picture`, in output pixels.
  SharpScaler(int screen_width, int screen_height, const PictureRect& picture);

  const PictureRect& picture() const { return picture_; }
  // The output pixels that show any of the screen pixels in `changed`.
  PixelRect output_rect(const PixelRect& changed) const;
  // Draws the output pixels of `area` (within the picture) from `screen` (screen_width x
  // screen_height pixels, row by row) into `output` (pitch: pixels from one row to the next).
  void draw(const std::uint32_t* screen, std::uint32_t* output, int pitch, const PixelRect& area);

 private:
  struct Tap {
    int first, second;     // screen pixels
    std::uint32_t weight;  // of the second, in 256ths
  };
  static std::vector<Tap> taps(int out, int screen, int multiple);
  // Screen row `row` smoothed across the columns of `area`, each byte in 256ths; the row
  // `keep` stays spread too.
  const std::uint16_t* spread_row(const std::uint32_t* screen, int row, int keep,
                                  const PixelRect& area);
  static void mix_rows(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t weight,
                       std::uint32_t* out, std::size_t pixels);

  int screen_width_, screen_height_;
  PictureRect picture_;
  std::vector<Tap> columns_, rows_;
  std::vector<int> column_pixels_;  // each column's first screen pixel
  bool weighted_across_;            // some column mixes two screen pixels
  // Without: the screen row being drawn, mixed.
  std::vector<std::uint32_t> mixed_;
  // Two screen rows spread across the area being drawn, and which rows they are.
  std::vector<std::uint16_t> spread_[2];
  int spread_row_[2] = {-1, -1};
};

// Paints the output outside `picture` with `black`.
void fill_bars(std::uint32_t* output, int pitch, int width, int height, const PictureRect& picture,
               std::uint32_t black);

}  // namespace kelvora::platform
