// FontTables: a Hershey font packed into the linked stroked-font format, and the C++ source
// that defines such fonts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "tools/fontconv/jhf_reader.h"

namespace kelvora::fontconv {

struct FontTables {
  std::uint16_t font_number = 0;
  std::int8_t cap_top = 0;
  std::int8_t baseline = 0;
  std::vector<platform::StrokeGlyph> glyphs;
  std::vector<platform::StrokePoint> points;

  // The font over these tables, its checksum filled in.
  platform::StrokeFont view() const;
};

// Packs the glyphs of ' ' .. '~'; the capital H gives the cap top and the baseline. Throws
// JhfError naming `source` when the glyphs do not fit the format.
FontTables pack_font(const std::vector<JhfGlyph>& glyphs, int font_number,
                     const std::string& source);

// A font of the generated source: the variable that defines it and the file it came from.
struct LinkedFont {
  std::string variable;
  std::string source;
  FontTables tables;
};

// Writes a C++ source that defines every font's variable (a platform::StrokeFont) over
// tables of its own.
void write_font_source(std::ostream& out, const std::vector<LinkedFont>& fonts);

}  // namespace kelvora::fontconv
