// Writing palette and true-colour PNGs through libpng's full interface, which sets the filter
// and the compression level (the simplified one sets neither), and reading 16-colour palette
// PNGs through its simplified one, which reports errors through its return value.
#include "platform/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

constexpr std::size_t kColors = 16;

// Must be called while `image` still holds the message libpng left in it on failure.
[[noreturn]] void fail(const std::string& path, const png_image& image) {
  throw std::runtime_error(path + ": " + image.message);
}

// A picture as a PNG holds it: one row pointer per line, of one byte per colour number
// (packed to `bit_depth` bits when written) or of RGB triples when there is no palette.
struct PngPicture {
  int width = 0;
  int height = 0;
  int bit_depth = 8;
  std::vector<png_color> palette;  // empty: true colour
  std::vector<png_bytep> rows;
};

// What libpng writes into, and its last error.
struct PngSink {
  std::vector<std::uint8_t> bytes;
  char error[128] = "";
};

void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->error, sizeof sink->error, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

// libpng leaves this function by longjmp on an error, so nothing here has a destructor to
// skip. Palette pictures are compressed at level 9 without a filter: on the icons each of
// libpng's filters, and its choice of one per row, made the file 6% to 65% larger, and level
// 6 another 13% to 18%. True colour keeps libpng's defaults (level 6, a filter chosen per
// row): level 9 took three times as long on a screenshot for 4% less. The sRGB chunk says
// what the colours mean, as the simplified writer said it.
bool encode(const PngPicture& picture, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const bool indexed = !picture.palette.empty();
  png_set_write_fn(png, &sink, on_write, on_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.bit_depth,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed)
    png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (indexed) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
  }
  png_write_info(png, info);
  if (picture.bit_depth < 8) png_set_packing(png);
  png_write_image(png, const_cast<png_bytepp>(picture.rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::vector<std::uint8_t> png_file_bytes(const std::string& name, const PngPicture& picture) {
  PngSink sink;
  if (!encode(picture, sink))
    throw std::runtime_error(name + ": " + (*sink.error ? sink.error : "out of memory"));
  return std::move(sink.bytes);
}

void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = os::open_file(path, "wb");
  if (file == nullptr) throw std::runtime_error(path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written)
    throw std::runtime_error(path + ": " + std::strerror(errno));
}

// The fewest bits per pixel that number `colours` colours.
int bit_depth_for(std::size_t colours) {
  return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Row pointers into `data`, `stride` bytes a row.
std::vector<png_bytep> rows_of(const std::uint8_t* data, int height, std::size_t stride) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(data + y * stride);
  return rows;
}

std::vector<std::uint8_t> indexed_png(const std::string& name, const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      std::any_of(image.pixels.begin(), image.pixels.end(), [](auto p) { return p >= kColors; }))
    throw std::runtime_error(name + ": not a picture of 16 colour numbers");
  // All 16 entries, unused ones too, so that reading the file back gives the palette whole.
  PngPicture picture{image.width, image.height, bit_depth_for(kColors), {}, {}};
  for (std::uint32_t colour : image.palette)
    picture.palette.push_back({static_cast<png_byte>(colour >> 16),
                               static_cast<png_byte>(colour >> 8), static_cast<png_byte>(colour)});
  picture.rows = rows_of(image.pixels.data(), image.height, static_cast<std::size_t>(image.width));
  return png_file_bytes(name, picture);
}

// The smallest lossless form: a palette PNG of the fewest bits per pixel when the picture has
// at most 256 colours, 8-bit RGB otherwise.
std::vector<std::uint8_t> rgb_png(const std::string& name, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw std::runtime_error(name + ": not a picture of RGB triples");
  // The picture's colours in the order they first appear, while there are at most 256.
  std::unordered_map<std::uint32_t, std::uint8_t> number_of;
  PngPicture picture{image.width, image.height, 8, {}, {}};
  std::vector<std::uint8_t> numbers(image.rgb.size() / 3);
  for (std::size_t i = 0; i < numbers.size() && picture.palette.size() <= 256; ++i) {
    const std::uint8_t* rgb = &image.rgb[3 * i];
    const auto [at, added] =
        number_of.try_emplace(static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2],
                              static_cast<std::uint8_t>(picture.palette.size()));
    if (added) picture.palette.push_back({rgb[0], rgb[1], rgb[2]});
    numbers[i] = at->second;
  }
  if (picture.palette.size() > 256) {
    picture.palette.clear();
    picture.rows =
        rows_of(image.rgb.data(), image.height, static_cast<std::size_t>(image.width) * 3);
  } else {
    picture.bit_depth = bit_depth_for(picture.palette.size());
    picture.rows = rows_of(numbers.data(), image.height, static_cast<std::size_t>(image.width));
  }
  return png_file_bytes(name, picture);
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
  save(path, indexed_png(path, image));
}

std::vector<std::uint8_t> png_bytes(const IndexedImage& image) {
  return indexed_png("the picture", image);
}

void write_png(const std::string& path, const RgbImage& image) {
  save(path, rgb_png(path, image));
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
