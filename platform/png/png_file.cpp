// Writing and reading 16-colour palette PNGs through libpng's simplified interface, which
// reports errors through its return value rather than by jumping out of our frames.
#include "platform/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace kelvora::platform {

namespace {

constexpr std::size_t kColors = 16;

// Must be called while `image` still holds the message libpng left in it on failure.
[[noreturn]] void fail(const std::string& path, const png_image& image) {
  throw std::runtime_error(path + ": " + image.message);
}

}  // namespace

IndexedImage image_of(const Frame& frame) {
  IndexedImage image;
  image.width = frame.width;
  image.height = frame.height;
  // The pixels are copied, so the picture does not depend on the frame's buffer afterwards. Rows
  // are taken to follow each other without padding.
  image.pixels.assign(frame.pixels,
                      frame.pixels + static_cast<std::ptrdiff_t>(frame.width) * frame.height);
  image.palette = *frame.palette;
  return image;
}

void write_png(const std::string& path, const IndexedImage& image) {
  // libpng gets bare pointers, so the buffer must hold exactly width * height bytes. The sign
  // tests come first, because a negative side would turn into a huge size in the cast. A pixel of
  // 16 or more would point past the colour map.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      std::any_of(image.pixels.begin(), image.pixels.end(), [](auto p) { return p >= kColors; }))
    throw std::runtime_error(path + ": not a picture of 16 colour numbers");

  std::array<png_byte, 3 * kColors> colormap{};
  for (std::size_t i = 0; i < kColors; ++i) {
    // The map wants separate red, green and blue bytes: 0xAA5500 becomes AA, 55, 00.
    colormap[3 * i] = static_cast<png_byte>(image.palette[i] >> 16);
    colormap[3 * i + 1] = static_cast<png_byte>(image.palette[i] >> 8);
    colormap[3 * i + 2] = static_cast<png_byte>(image.palette[i]);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  // With 16 entries libpng packs the pixels to 4 bits each in the file, though they are handed
  // over one to a byte.
  png.colormap_entries = kColors;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width,
                               colormap.data()))
    fail(path, png);
}

void write_png(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw std::runtime_error(path + ": not a picture of RGB triples");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The row stride counts components, not pixels, hence three times the width; the palette form
  // above has one component a pixel.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr))
    fail(path, png);
}

IndexedImage read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) fail(path, png);
  // Until it is overwritten below, png.format describes the file itself, so the palette test has
  // to come before that assignment.
  if (!(png.format & PNG_FORMAT_FLAG_COLORMAP) || png.colormap_entries > kColors) {
    // Leaving between begin and finish would otherwise leak libpng's read state; finish_read
    // releases it by itself, also when it fails.
    png_image_free(&png);
    throw std::runtime_error(path + ": not a palette PNG of at most 16 colours");
  }
  // Asks for one byte a pixel. It must be set before PNG_IMAGE_SIZE, which works out the buffer's
  // size from the format.
  png.format = PNG_FORMAT_RGB_COLORMAP;

  IndexedImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  // Zeroed so that a file with fewer colours leaves the rest black: with 4 colours, palette
  // entries 4 to 15 become 0.
  std::array<png_byte, 3 * 256> colormap{};
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, colormap.data()))
    fail(path, png);
  for (std::size_t i = 0; i < kColors; ++i)
    image.palette[i] = static_cast<std::uint32_t>(colormap[3 * i]) << 16 |
                       static_cast<std::uint32_t>(colormap[3 * i + 1]) << 8 | colormap[3 * i + 2];
  return image;
}

}  // namespace kelvora::platform
