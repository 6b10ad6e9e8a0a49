// drawicon: writes the program's icon (paint.h) as PNG files, as a C++ source that links it
// into the program, or as a Windows icon file.
// Usage: drawicon PREFIX SIZE...      writes PREFIX-SIZE.png, SIZE x SIZE pixels, for each SIZE
//        drawicon --source FILE SIZE  writes FILE, defining the icon of the desktop window
//                                     (platform/hosts/window_icon.h) at SIZE x SIZE pixels
//        drawicon --ico FILE SIZE...  writes FILE, an .ico with the icon at every SIZE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/png/png_file.h"
#include "tools/icon/ico_file.h"
#include "tools/icon/paint.h"
#include "tools/icon/resample.h"
#include "tools/replace_file.h"

namespace {

using kelvora::platform::RgbImage;

int size_of(const std::string& text) {
  const int size = std::stoi(text);
  if (size <= 0 || size > 1024) throw std::runtime_error("bad size " + text);
  return size;
}

bool write_source(const std::string& path, const RgbImage& icon) {
  std::ofstream out(path, std::ios::binary);
  out << "// The desktop window's icon, painted at build time by drawicon.\n"
         "#include \"platform/hosts/window_icon.h\"\n\n"
         "namespace kelvora::platform {\n\n"
         "const int kWindowIconSide = "
      << icon.width << ";\nconst unsigned char kWindowIconRgb[] = {";
  for (std::size_t i = 0; i < icon.rgb.size(); ++i) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02x,", icon.rgb[i]);
    out << (i % 16 == 0 ? "\n    " : " ") << byte;
  }
  out << "\n};\n\n}  // namespace kelvora::platform\n";
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const bool source = argc == 4 && std::string(argv[1]) == "--source";
  const bool ico = argc >= 4 && std::string(argv[1]) == "--ico";
  if (argc < 3 || (!source && !ico && std::string(argv[1]).starts_with("--"))) {
    std::cerr << "usage: drawicon PREFIX SIZE...\n       drawicon --source FILE SIZE\n"
                 "       drawicon --ico FILE SIZE...\n";
    return 2;
  }
  try {
    const kelvora::platform::IndexedImage picture = kelvora::icon::icon_picture();
    if (ico) {
      std::vector<RgbImage> icons;
      for (int i = 3; i < argc; ++i)
        icons.push_back(kelvora::icon::resample(picture, size_of(argv[i])));
      const std::string bytes = kelvora::icon::ico_bytes(icons);
      kelvora::tools::replace_file<std::runtime_error>(argv[2], [&](const std::string& partial) {
        std::ofstream out(partial, std::ios::binary);
        out << bytes;
        return static_cast<bool>(out.flush());
      });
      return 0;
    }
    if (source) {
      const RgbImage icon = kelvora::icon::resample(picture, size_of(argv[3]));
      kelvora::tools::replace_file<std::runtime_error>(
          argv[2], [&](const std::string& partial) { return write_source(partial, icon); });
      return 0;
    }
    for (int i = 2; i < argc; ++i) {
      const RgbImage icon = kelvora::icon::resample(picture, size_of(argv[i]));
      const std::string path = std::string(argv[1]) + "-" + argv[i] + ".png";
      kelvora::tools::replace_file<std::runtime_error>(path, [&](const std::string& partial) {
        kelvora::platform::write_png(partial, icon);
        return true;
      });
    }
  } catch (const std::exception& e) {
    std::cerr << "drawicon: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
