// Writing and reading 16-colour palette PNGs through libpng's simplified interface, which
// reports errors through its return value rather than by jumping out of our frames.
#include "platform/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace kelvora::platform {

namespace {

constexpr std::size_t kColors = 16;

[[noreturn]] void fail(const std::string& path, const png_image& image) {
  throw std::runtime_error(path + ": " + image.message);
}

}  // namespace

IndexedImage image_of(const Frame& frame) {
  IndexedImage image;
  image.width = frame.width;
  image.height = frame.height;
  image.pixels.assign(frame.pixels,
                      frame.pixels + static_cast<std::ptrdiff_t>(frame.width) * frame.height);
  image.palette = *frame.palette;
  return image;
}

namespace {

// libpng's description of a picture of colour numbers, with the palette it points to.
struct ColormapPng {
  png_image png{};
  std::array<png_byte, 3 * kColors> colormap{};
};

ColormapPng colormap_png(const std::string& name, const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      std::any_of(image.pixels.begin(), image.pixels.end(), [](auto p) { return p >= kColors; }))
    throw std::runtime_error(name + ": not a picture of 16 colour numbers");
  ColormapPng out;
  for (std::size_t i = 0; i < kColors; ++i) {
    out.colormap[3 * i] = static_cast<png_byte>(image.palette[i] >> 16);
    out.colormap[3 * i + 1] = static_cast<png_byte>(image.palette[i] >> 8);
    out.colormap[3 * i + 2] = static_cast<png_byte>(image.palette[i]);
  }
  out.png.version = PNG_IMAGE_VERSION;
  out.png.width = static_cast<png_uint_32>(image.width);
  out.png.height = static_cast<png_uint_32>(image.height);
  out.png.format = PNG_FORMAT_RGB_COLORMAP;
  out.png.colormap_entries = kColors;
  return out;
}

}  // namespace

void write_png(const std::string& path, const IndexedImage& image) {
  ColormapPng out = colormap_png(path, image);
  if (!png_image_write_to_file(&out.png, path.c_str(), 0, image.pixels.data(), image.width,
                               out.colormap.data()))
    fail(path, out.png);
}

std::vector<std::uint8_t> png_bytes(const IndexedImage& image) {
  ColormapPng out = colormap_png("the picture", image);
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  // The first call measures, the second writes.
  for (int pass = 0; pass < 2; ++pass) {
    if (!png_image_write_to_memory(&out.png, pass == 0 ? nullptr : bytes.data(), &size, 0,
                                   image.pixels.data(), image.width, out.colormap.data()))
      fail("the picture", out.png);
    bytes.resize(size);
  }
  return bytes;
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
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr))
    fail(path, png);
}

IndexedImage read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) fail(path, png);
  if (!(png.format & PNG_FORMAT_FLAG_COLORMAP) || png.colormap_entries > kColors) {
    png_image_free(&png);
    throw std::runtime_error(path + ": not a palette PNG of at most 16 colours");
  }
  png.format = PNG_FORMAT_RGB_COLORMAP;

  IndexedImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  std::array<png_byte, 3 * 256> colormap{};
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, colormap.data()))
    fail(path, png);
  for (std::size_t i = 0; i < kColors; ++i)
    image.palette[i] = static_cast<std::uint32_t>(colormap[3 * i]) << 16 |
                       static_cast<std::uint32_t>(colormap[3 * i + 1]) << 8 | colormap[3 * i + 2];
  return image;
}

}  // namespace kelvora::platform
