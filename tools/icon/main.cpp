// drawicon: writes the program's icon (paint.h) as a PNG at each size asked for.
// Usage: drawicon PREFIX SIZE... writes PREFIX-SIZE.png, SIZE x SIZE pixels, for each SIZE.
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/png/png_file.h"
#include "tools/icon/paint.h"
#include "tools/icon/resample.h"
#include "tools/replace_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: drawicon PREFIX SIZE...\n";
    return 2;
  }
  try {
    const kelvora::platform::IndexedImage picture = kelvora::icon::icon_picture();
    for (int i = 2; i < argc; ++i) {
      const int size = std::stoi(argv[i]);
      if (size <= 0 || size > 1024) throw std::runtime_error(std::string("bad size ") + argv[i]);
      const std::string path = std::string(argv[1]) + "-" + argv[i] + ".png";
      kelvora::tools::replace_file<std::runtime_error>(path, [&](const std::string& partial) {
        kelvora::platform::write_png(partial, kelvora::icon::resample(picture, size));
        return true;
      });
    }
  } catch (const std::exception& e) {
    std::cerr << "drawicon: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
