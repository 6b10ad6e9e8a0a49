// The build-time conversion of a PSF console font into the text screen's font: reading the
// glyphs and their characters, code page 437, the replacement glyph, and faulty files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/textfontconv/psf_font.h"

namespace kelvora::textfontconv {
namespace {

constexpr std::uint16_t kEnd = 0xFFFF, kSequence = 0xFFFE;

// A PSF 1 font of 256 glyphs, glyph g drawn as 16 rows of the byte g, and each glyph's table
// entry as given (every other glyph has an empty entry).
std::vector<std::uint8_t> psf(std::uint8_t mode,
                              const std::map<int, std::vector<std::uint16_t>>& entries) {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, mode, 16};
  for (int g = 0; g < 256; ++g) bytes.insert(bytes.end(), 16, static_cast<std::uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    auto entry = entries.find(g);
    std::vector<std::uint16_t> units =
        entry == entries.end() ? std::vector<std::uint16_t>{} : entry->second;
    units.push_back(kEnd);
    for (std::uint16_t u : units) {
      bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
  }
  return bytes;
}

platform::TextGlyph rows_of(int value) {
  platform::TextGlyph glyph;
  glyph.fill(static_cast<std::uint8_t>(value));
  return glyph;
}

TEST(TextFontConversion, BytesTakeTheirCodePageCharactersOrTheReplacement) {
  // 'A' on glyph 65 and also U+0391; U+263A (byte 01) on glyph 200; U+00E9 (byte 82) on glyph
  // 130; U+FFFD on glyph 7; 'B' only inside a combining sequence of glyph 66.
  auto bytes = psf(0x06, {{65, {0x41, 0x391}},
                          {200, {0x263A}},
                          {130, {0xE9}},
                          {7, {0xFFFD}},
                          {66, {kSequence, 0x42, 0x301}}});
  std::vector<int> lacking;
  platform::TextFont font = text_font_of(parse_psf(bytes, "fixture"), lacking);
  EXPECT_EQ(font.glyphs['A'], rows_of(65));
  EXPECT_EQ(font.glyphs[0x01], rows_of(200));
  EXPECT_EQ(font.glyphs[0x82], rows_of(130));
  EXPECT_EQ(font.replacement, rows_of(7));
  EXPECT_EQ(font.glyphs['B'], font.replacement);
  EXPECT_EQ(font.glyphs['C'], font.replacement);
  EXPECT_EQ(lacking.size(), 256u - 3u);
  EXPECT_EQ(std::count(lacking.begin(), lacking.end(), 'A'), 0);
  EXPECT_EQ(std::count(lacking.begin(), lacking.end(), 'B'), 1);
}

TEST(TextFontConversion, WithoutAReplacementCharacterABoxIsDrawn) {
  std::vector<int> lacking;
  platform::TextFont font = text_font_of(parse_psf(psf(0x02, {{65, {0x41}}}), "fixture"), lacking);
  EXPECT_EQ(font.glyphs['Z'], font.replacement);
  EXPECT_NE(font.replacement, rows_of(0));
}

TEST(TextFontConversion, FaultyFilesAreNamedWithTheirFault) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<std::uint8_t> good = psf(0x02, {});
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const Case cases[] = {
      {"empty", {}, "not a PSF version 1 font"},
      {"version 2 magic", with(0, 0x72), "not a PSF version 1 font"},
      {"8 rows", with(3, 8), "8 rows high, 16 needed"},
      {"no table", with(2, 0x00), "no character table"},
      {"short glyphs", std::vector<std::uint8_t>(good.begin(), good.begin() + 1000),
       "ends inside the glyphs"},
      {"short table", std::vector<std::uint8_t>(good.begin(), good.end() - 1),
       "ends inside the character table"},
  };
  for (const Case& c : cases) {
    try {
      parse_psf(c.bytes, "font.psf");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PsfError& e) {
      EXPECT_NE(std::string(e.what()).find("font.psf: "), std::string::npos) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(read_file("/nonexistent/font.psf"), PsfError);
}

}  // namespace
}  // namespace kelvora::textfontconv
