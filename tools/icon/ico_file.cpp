#include "tools/icon/ico_file.h"

#include <cstdint>
#include <stdexcept>

namespace kelvora::icon {

namespace {

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// A device-independent bitmap as icons hold it: the header gives twice the height (the colour
// rows, then the mask rows), the rows run bottom-up, and the 1-bit mask is all clear (the
// alpha channel is what the shell reads; every pixel is opaque).
std::string icon_image(const platform::RgbImage& image) {
  const int side = image.width;
  const std::uint32_t mask_row = ((static_cast<std::uint32_t>(side) + 31) / 32) * 4;
  std::string out;
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(side));
  put32(out, static_cast<std::uint32_t>(2 * side));
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // no compression
  put32(out, static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side) * 4 +
                 mask_row * static_cast<std::uint32_t>(side));
  for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, colours: unused
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * side + x) * 3;
      out += static_cast<char>(image.rgb[at + 2]);
      out += static_cast<char>(image.rgb[at + 1]);
      out += static_cast<char>(image.rgb[at]);
      out += static_cast<char>(0xff);
    }
  }
  out.append(mask_row * static_cast<std::uint32_t>(side), '\0');
  return out;
}

}  // namespace

std::string ico_bytes(const std::vector<platform::RgbImage>& images) {
  std::string header, data;
  put16(header, 0);
  put16(header, 1);  // an icon, not a cursor
  put16(header, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const platform::RgbImage& image : images) {
    if (image.width != image.height || image.width < 1 || image.width > 256 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
      throw std::invalid_argument("an icon image is square, 1 to 256 pixels a side");
    const std::string bitmap = icon_image(image);
    // 0 stands for 256 in the one-byte sizes.
    header += static_cast<char>(image.width & 0xff);
    header += static_cast<char>(image.height & 0xff);
    header += '\0';  // no palette
    header += '\0';
    put16(header, 1);
    put16(header, 32);
    put32(header, static_cast<std::uint32_t>(bitmap.size()));
    put32(header, offset);
    offset += static_cast<std::uint32_t>(bitmap.size());
    data += bitmap;
  }
  return header + data;
}

}  // namespace kelvora::icon
