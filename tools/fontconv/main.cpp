// fontconv: converts the two Hershey fonts of the program into the C++ source of the linked
// stroked fonts. Usage: fontconv OUTPUT.cpp TRIPLEX.jhf SMALL.jhf. Any fault in an input
// ends it with a message naming the file and a non-zero status, so the build fails.
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"
#include "tools/fontconv/font_tables.h"
#include "tools/fontconv/jhf_reader.h"
#include "tools/replace_file.h"

namespace {

using kelvora::fontconv::JhfError;
using kelvora::fontconv::LinkedFont;

LinkedFont convert(const char* variable, const char* path, int font_number) {
  auto glyphs = kelvora::fontconv::read_jhf(path, kelvora::platform::kStrokeGlyphCount);
  LinkedFont font{variable, path, kelvora::fontconv::pack_font(glyphs, font_number, path)};
  if (!kelvora::platform::stroke_font_sound(font.tables.view()))
    throw JhfError(std::string(path) + ": the converted font fails its own check");
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: fontconv OUTPUT.cpp TRIPLEX.jhf SMALL.jhf\n";
    return 2;
  }
  const std::string output = argv[1];
  try {
    std::vector<LinkedFont> fonts;
    fonts.push_back(convert("linked_triplex_font", argv[2], kelvora::platform::TRIPLEX_FONT));
    fonts.push_back(convert("linked_small_font", argv[3], kelvora::platform::SMALL_FONT));
    kelvora::tools::replace_file<JhfError>(output, [&](const std::string& path) {
      std::ofstream out(path);
      kelvora::fontconv::write_font_source(out, fonts);
      out.close();
      return static_cast<bool>(out);
    });
  } catch (const JhfError& e) {
    std::cerr << "fontconv: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
