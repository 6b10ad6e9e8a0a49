// parse_psf, text_font_of and write_text_font_source.
#include "tools/textfontconv/psf_font.h"

#include <fstream>
#include <iomanip>
#include <iterator>

namespace kelvora::textfontconv {

namespace {

using platform::kGlyphHeight;
using platform::TextFont;
using platform::TextGlyph;

constexpr std::uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr std::uint8_t kMode512 = 0x01;       // 512 glyphs instead of 256
constexpr std::uint8_t kModeHasTable = 0x02;  // a character table follows the glyphs
constexpr std::uint8_t kModeSequences = 0x04;
constexpr std::size_t kHeaderSize = 4;
constexpr char16_t kSequenceStart = 0xFFFE;  // the glyph's combining sequences follow
constexpr char16_t kGlyphEnd = 0xFFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// A box drawn inside the cell, for a font with no replacement character of its own.
constexpr TextGlyph kFramedBox = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                  0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00, 0x00};

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PsfError(path + ": cannot be read");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) throw PsfError(path + ": read error");
  return bytes;
}

PsfFont parse_psf(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  auto fail = [&](const std::string& what) -> PsfError { return PsfError(source + ": " + what); };
  if (bytes.size() < kHeaderSize || bytes[0] != kMagic0 || bytes[1] != kMagic1)
    throw fail("not a PSF version 1 font");
  const std::uint8_t mode = bytes[2];
  if (bytes[3] != kGlyphHeight)
    throw fail("glyphs are " + std::to_string(bytes[3]) + " rows high, 16 needed");
  if (!(mode & kModeHasTable)) throw fail("the font has no character table");
  const std::size_t count = (mode & kMode512) ? 512 : 256;

  PsfFont font;
  std::size_t at = kHeaderSize;
  if (bytes.size() < at + count * kGlyphHeight) throw fail("the file ends inside the glyphs");
  font.glyphs.resize(count);
  for (TextGlyph& glyph : font.glyphs)
    for (std::uint8_t& row : glyph) row = bytes[at++];

  // Each glyph's entry: its characters, then (with kModeSequences) sequences that start with
  // kSequenceStart, which a single-byte screen cannot show, then kGlyphEnd.
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) throw fail("the file ends inside the character table");
      char16_t unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (unit == kGlyphEnd) break;
      if (unit == kSequenceStart && (mode & kModeSequences)) {
        in_sequence = true;
        continue;
      }
      if (!in_sequence) font.glyph_of.emplace(unit, glyph);
    }
  }
  return font;
}

TextFont text_font_of(const PsfFont& font, std::vector<int>& lacking) {
  TextFont text{};
  auto replacement = font.glyph_of.find(kReplacementCharacter);
  text.replacement =
      replacement != font.glyph_of.end() ? font.glyphs[replacement->second] : kFramedBox;
  lacking.clear();
  for (int byte = 0; byte < 256; ++byte) {
    auto found = font.glyph_of.find(kCodePage437[byte]);
    if (found == font.glyph_of.end()) {
      text.glyphs[static_cast<std::size_t>(byte)] = text.replacement;
      lacking.push_back(byte);
    } else {
      text.glyphs[static_cast<std::size_t>(byte)] = font.glyphs[found->second];
    }
  }
  return text;
}

namespace {

void write_glyph(std::ostream& out, const TextGlyph& glyph) {
  out << "{";
  for (std::size_t row = 0; row < glyph.size(); ++row)
    out << (row == 0 ? "" : ", ") << "0x" << std::setw(2) << static_cast<int>(glyph[row]);
  out << "}";
}

}  // namespace

void write_text_font_source(std::ostream& out, const TextFont& font, const std::string& source,
                            const std::vector<int>& lacking) {
  out << "// The text screen's font, converted at build time by textfontconv from\n"
      << "//   " << source << "\n"
      << "// in code page 437. The font's licence is acknowledged in NOTICE. Do not edit.\n"
      << "// Bytes shown by the replacement glyph:";
  for (std::size_t i = 0; i < lacking.size(); ++i)
    out << (i % 16 == 0 ? "\n//  " : "") << " " << std::hex << std::setfill('0') << std::setw(2)
        << lacking[i];
  out << std::dec << std::setfill(' ') << "\n"
      << "#include \"platform/text_font.h\"\n\n"
      << "namespace kelvora::platform {\n\n"
      << "const TextFont linked_text_font = {\n    {{\n";
  out << std::hex << std::setfill('0');
  for (std::size_t byte = 0; byte < font.glyphs.size(); ++byte) {
    out << "        ";
    write_glyph(out, font.glyphs[byte]);
    out << ",  // " << std::setw(2) << byte << "\n";
  }
  out << "    }},\n    ";
  write_glyph(out, font.replacement);
  out << ",\n};\n\n}  // namespace kelvora::platform\n" << std::dec << std::setfill(' ');
}

}  // namespace kelvora::textfontconv
