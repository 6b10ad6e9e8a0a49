// Reading console fonts in the PSF version 1 format: a 4-byte header (magic 36 04, a mode
// byte, the glyph height), 256 or 512 glyphs of one byte a row, and, when the mode says so, a
// table giving the Unicode characters each glyph shows. Turning such a font into the text
// screen's font, and writing that font as C++ source.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_font.h"

namespace kelvora::textfontconv {

// Thrown for a file that cannot be read or is not an 8 x 16 PSF font with a character table;
// the message names the file.
struct PsfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PsfFont {
  std::vector<platform::TextGlyph> glyphs;
  std::map<char32_t, std::size_t> glyph_of;  // the first glyph that shows each character
};

// `source` names the bytes in messages.
PsfFont parse_psf(const std::vector<std::uint8_t>& bytes, const std::string& source);
std::vector<std::uint8_t> read_file(const std::string& path);

// The Unicode character each byte stands for on the PC's text screen (code page 437).
extern const char32_t kCodePage437[256];

// The text font: each byte's character from the PSF font, or the replacement glyph where the
// font lacks it. The replacement is the font's own U+FFFD, or a framed box when it has none.
// `lacking` receives the bytes that show the replacement.
platform::TextFont text_font_of(const PsfFont& font, std::vector<int>& lacking);

// Writes the C++ source that defines platform::linked_text_font.
void write_text_font_source(std::ostream& out, const platform::TextFont& font,
                            const std::string& source, const std::vector<int>& lacking);

}  // namespace kelvora::textfontconv
