// Screenshots: the sharp enlargement, where they go, their names, and putting them in place.
#include "platform/hosts/screenshot.h"

#include <cmath>
#include <stdexcept>

#include "platform/os/os.h"
#include "platform/peg_marks.h"
#include "platform/picture_rect.h"

namespace kelvora::platform {

// Works backwards from each output pixel: it finds the two source columns and two source rows
// around it, blends the four colours, then paints the marks over the result.
std::vector<std::uint8_t> sharp_scaled_rgb(const IndexedImage& image, int width, int height,
                                           std::span<const PegMark> marks) {
  const int sw = image.width, sh = image.height;
  const Point multiple = whole_multiples(PictureRect{0, 0, width, height}, sw, sh);
  // The enlargement is never built; its size is enough to work out which source pixels each output
  // pixel falls between.
  const int mw = sw * multiple.x, mh = sh * multiple.y;  // the unsmoothed enlargement
  // Where each output column or row samples the enlargement: the source index below and the
  // weight of the one after it, as a linear filter takes pixel centres.
  struct Tap {
    int first, second;
    double weight;
  };
  // With 2 source pixels, factor 2 and 5 outputs, output 2 lies at 2.5 * 4 / 5 - 0.5 = 1.5,
  // halfway between enlarged pixels 1 and 2, so it mixes sources 0 and 1 equally. Output 1 lies at
  // 0.7, between two copies of source 0, and keeps its colour: blending happens at the edges
  // alone.
  auto taps = [](int out, int enlarged, int factor) {
    std::vector<Tap> found(static_cast<std::size_t>(out));
    for (int i = 0; i < out; ++i) {
      // The first output can fall before the first pixel's centre (-0.1 in that example), hence
      // the lower bound of 0.
      double at = std::max(0.0, (i + 0.5) * enlarged / out - 0.5);
      int below = std::min(static_cast<int>(at), enlarged - 1);
      int above = std::min(below + 1, enlarged - 1);
      found[static_cast<std::size_t>(i)] = {below / factor, above / factor, at - below};
    }
    return found;
  };
  const std::vector<Tap> columns = taps(width, mw, multiple.x), rows = taps(height, mh, multiple.y);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  auto colour = [&](int x, int y, int shift) {
    // The mask keeps the palette index within 0 to 15, whatever the upper bits of the pixel hold.
    return static_cast<double>(
        (image.palette[image.pixels[static_cast<std::size_t>(y) * sw + x] & 15u] >> shift) & 0xFF);
  };
  std::size_t i = 0;
  for (const Tap& row : rows)
    for (const Tap& column : columns)
      for (int shift = 16; shift >= 0; shift -= 8) {
        double top = colour(column.first, row.first, shift) * (1 - column.weight) +
                     colour(column.second, row.first, shift) * column.weight;
        double bottom = colour(column.first, row.second, shift) * (1 - column.weight) +
                        colour(column.second, row.second, shift) * column.weight;
        // The weights add up to 1, so the blend stays within 0 to 255 and fits the byte once
        // rounded.
        rgb[i++] =
            static_cast<std::uint8_t>(std::lround(top * (1 - row.weight) + bottom * row.weight));
      }
  const PixelRect whole{0, 0, width, height};
  // Marks go on last and at the final size, so the smoothing does not blur them. `to` is
  // exclusive, and one level serves all three channels.
  mark_spans(marks, {{0, 0, width, height}, sw, sh}, whole,
             [&](int y, int from, int to, MarkInk ink) {
               const std::uint8_t level = ink == MarkInk::black ? 0 : 255;
               const auto at = (static_cast<std::size_t>(y) * width + from) * 3;
               std::fill_n(rgb.begin() + static_cast<std::ptrdiff_t>(at), (to - from) * 3, level);
             });
  return rgb;
}

std::string screenshot_name(const std::tm& local, int attempt) {
  char stamp[32], name[64];
  // With a four-digit year the stamp takes 25 characters and its terminator, within the 32.
  std::strftime(stamp, sizeof stamp, "kelvora-%Y-%m-%d-%H%M%S", &local);
  if (attempt > 1)
    std::snprintf(name, sizeof name, "%s-%d.png", stamp, attempt);
  else
    std::snprintf(name, sizeof name, "%s.png", stamp);
  return name;
}

std::string save_screenshot(const std::string& folder, const std::tm& local, int width, int height,
                            const std::vector<std::uint8_t>& rgb) {
  if (folder.empty()) throw std::runtime_error("there is no pictures or home folder");
  std::string why;
  // Made in the destination folder itself, since a link cannot cross file systems.
  const std::string temporary = os::make_temporary_file(folder, ".kelvora-screenshot-", why);
  if (temporary.empty()) throw std::runtime_error(folder + ": " + why);
  try {
    write_png(temporary, RgbImage{width, height, rgb});
  } catch (...) {
    // Removed before rethrowing, so a failed write leaves no partial picture behind.
    os::remove_file(temporary);
    throw;
  }
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string path = folder + "/" + screenshot_name(local, attempt);
    // Trying to place the file is itself the test for a free name; a separate check beforehand
    // could be outdated by the time the file is placed.
    switch (os::place_new_file(temporary, path, why)) {
      case os::Placed::placed:
        return path;
      case os::Placed::taken:
        continue;
      case os::Placed::failed:
        os::remove_file(temporary);
        throw std::runtime_error(path + ": " + why);
    }
  }
  // Reached after 1000 taken names; any other failure has already thrown above.
  os::remove_file(temporary);
  throw std::runtime_error(folder + ": every name for this second is taken");
}

}  // namespace kelvora::platform
