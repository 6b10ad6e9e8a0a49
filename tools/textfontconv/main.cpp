// textfontconv: converts an 8 x 16 PSF console font into the C++ source of the text screen's
// font. Usage: textfontconv OUTPUT.cpp FONT.psf. Any fault in the font ends it with a message
// naming the file and a non-zero status, so the build fails.
#include <fstream>
#include <iostream>

#include "tools/replace_file.h"
#include "tools/textfontconv/psf_font.h"

int main(int argc, char** argv) {
  using namespace kelvora::textfontconv;
  if (argc != 3) {
    std::cerr << "usage: textfontconv OUTPUT.cpp FONT.psf\n";
    return 2;
  }
  const std::string output = argv[1], source = argv[2];
  try {
    std::vector<int> lacking;
    const auto font = text_font_of(parse_psf(read_file(source), source), lacking);
    kelvora::tools::replace_file<PsfError>(output, [&](const std::string& path) {
      std::ofstream out(path);
      write_text_font_source(out, font, source, lacking);
      out.close();
      return static_cast<bool>(out);
    });
  } catch (const PsfError& e) {
    std::cerr << "textfontconv: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
