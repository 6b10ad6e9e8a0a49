// pack_font and write_font_definition: from decoded Hershey glyphs to the linked tables.
#include "tools/fontconv/font_tables.h"

#include <algorithm>
#include <limits>

namespace kelvora::fontconv {

namespace {

using platform::kPenUp;
using platform::StrokeFont;
using platform::StrokeGlyph;
using platform::StrokePoint;

std::int8_t narrow(int value) {
  return static_cast<std::int8_t>(value);
}

// The name of a table of the font definition `variable`.
std::string table_name(const std::string& variable, const char* table) {
  return variable + "_" + table;
}

}  // namespace

StrokeFont FontTables::view() const {
  StrokeFont font{platform::kStrokeFontMagic,
                  font_number,
                  static_cast<std::uint16_t>(glyphs.size()),
                  cap_top,
                  baseline,
                  glyphs.data(),
                  points.data(),
                  static_cast<std::uint32_t>(points.size()),
                  0};
  font.checksum = platform::stroke_font_checksum(font);
  return font;
}

FontTables pack_font(const std::vector<JhfGlyph>& glyphs, int font_number,
                     const std::string& source) {
  if (glyphs.size() < static_cast<std::size_t>(platform::kStrokeGlyphCount))
    throw JhfError(source + ": too few glyphs");
  FontTables tables;
  tables.font_number = static_cast<std::uint16_t>(font_number);
  for (int g = 0; g < platform::kStrokeGlyphCount; ++g) {
    const JhfGlyph& glyph = glyphs[static_cast<std::size_t>(g)];
    std::size_t first = tables.points.size();
    for (const JhfVertex& v : glyph.vertices)
      tables.points.push_back(v.pen_up ? StrokePoint{kPenUp, kPenUp}
                                       : StrokePoint{narrow(v.x), narrow(v.y)});
    std::size_t count = tables.points.size() - first;
    if (tables.points.size() > std::numeric_limits<std::uint16_t>::max())
      throw JhfError(source + ": too many points for the glyph table");
    tables.glyphs.push_back({narrow(glyph.left), narrow(glyph.right),
                             static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(count)});
  }

  const JhfGlyph& capital = glyphs[static_cast<std::size_t>('H' - platform::kFirstGlyphChar)];
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  for (const JhfVertex& v : capital.vertices) {
    if (v.pen_up) continue;
    top = std::min(top, v.y);
    bottom = std::max(bottom, v.y);
  }
  if (top >= bottom) throw JhfError(source + ": the capital H has no height");
  tables.cap_top = narrow(top);
  tables.baseline = narrow(bottom);
  return tables;
}

void write_font_source(std::ostream& out, const std::vector<LinkedFont>& fonts) {
  out << "// The stroked fonts linked into the program, converted at build time by fontconv from\n";
  for (const LinkedFont& f : fonts) out << "//   " << f.source << " (" << f.variable << ")\n";
  out << "// The acknowledgements the font data asks for are in NOTICE. Do not edit.\n"
      << "#include \"platform/font.h\"\n\n"
      << "namespace kelvora::platform {\n\n"
      << "namespace {\n";
  for (const LinkedFont& f : fonts) {
    out << "\nconstexpr StrokeGlyph " << table_name(f.variable, "glyphs") << "[] = {\n";
    for (std::size_t g = 0; g < f.tables.glyphs.size(); ++g) {
      const StrokeGlyph& glyph = f.tables.glyphs[g];
      out << "    {" << int{glyph.left} << ", " << int{glyph.right} << ", " << glyph.first << ", "
          << glyph.count << "},  // '"
          << static_cast<char>(platform::kFirstGlyphChar + static_cast<int>(g)) << "'\n";
    }
    out << "};\n\nconstexpr StrokePoint " << table_name(f.variable, "points") << "[] = {";
    for (std::size_t i = 0; i < f.tables.points.size(); ++i)
      out << (i % 10 == 0 ? "\n   " : "") << " {" << int{f.tables.points[i].x} << ", "
          << int{f.tables.points[i].y} << "},";
    out << "\n};\n";
  }
  out << "\n}  // namespace\n";
  for (const LinkedFont& f : fonts) {
    const StrokeFont font = f.tables.view();
    out << "\nconst StrokeFont " << f.variable << " = {0x" << std::hex << font.magic << "u, "
        << std::dec << font.font_number << ", " << font.glyph_count << ", " << int{font.cap_top}
        << ", " << int{font.baseline} << ", " << table_name(f.variable, "glyphs") << ", "
        << table_name(f.variable, "points") << ", " << font.point_count << ", 0x" << std::hex
        << font.checksum << std::dec << "u};\n";
  }
  out << "\n}  // namespace kelvora::platform\n";
}

}  // namespace kelvora::fontconv
