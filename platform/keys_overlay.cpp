// The keys overlay: its lines laid out from the keys table, and their drawing in the text
// screen's font, enlarged by the picture's whole multiple of 640 pixels.
#include "platform/keys_overlay.h"

#include <algorithm>
#include <string_view>

#include "platform/frame.h"
#include "platform/keys_table.h"
#include "platform/text_font.h"

namespace kelvora::platform {

namespace {

constexpr int kMargin = 1;  // characters around the text, each way

// `text` cut into lines of at most `width` characters, between words.
std::vector<std::string> wrapped(std::string_view text, int width) {
  std::vector<std::string> lines(1);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    std::string& line = lines.back();
    if (line.empty()) {
      line.assign(word);
    } else if (static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.emplace_back(word);
    } else {
      line.push_back(' ');
      line.append(word);
    }
  }
  return lines;
}

// Output pixels a text pixel, each way.
int glyph_scale(const PictureRect& picture) {
  return std::max(1, picture.w / kScreenWidth);
}

}  // namespace

std::vector<std::string> keys_overlay_lines(int columns) {
  std::vector<std::string> lines = {"Keys (F1 hides them)", ""};
  for (const KeysTableRow& row : kKeysTable) {
    const std::vector<std::string> effect = wrapped(row.effect, std::max(8, columns - kKeysColumn));
    for (std::size_t i = 0; i < effect.size(); ++i) {
      std::string keys(i == 0 ? row.keys : "");
      keys.resize(std::max<std::size_t>(keys.size() + 1, kKeysColumn), ' ');
      lines.push_back(keys + effect[i]);
    }
  }
  return lines;
}

void paint_keys_overlay(std::uint32_t* pixels, int pitch, const PictureRect& picture,
                        const PixelRect& clip, std::uint32_t ink) {
  const int k = glyph_scale(picture);
  const int char_w = kGlyphWidth * k, char_h = kGlyphHeight * k;
  const int columns = std::min(80, picture.w / char_w) - 2 * kMargin;
  const std::vector<std::string> lines = keys_overlay_lines(columns);
  const int box_w = (columns + 2 * kMargin) * char_w;
  const int box_h = static_cast<int>(lines.size() + 2 * kMargin) * char_h;
  const PixelRect box{picture.x + (picture.w - box_w) / 2,
                      picture.y + std::max(0, (picture.h - box_h) / 2), box_w,
                      std::min(box_h, picture.h)};
  const PixelRect area = clipped(box, clip);
  // Each byte of a pixel a quarter as bright, whatever the byte order.
  for (int y = area.y; y < area.y + area.h; ++y)
    for (std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
         p < pixels + static_cast<std::ptrdiff_t>(y) * pitch + area.x + area.w; ++p)
      *p = (*p >> 2) & 0x3F3F3F3Fu;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const int top = box.y + static_cast<int>(line + kMargin) * char_h;
    if (top >= area.y + area.h || top + char_h <= area.y) continue;
    for (std::size_t c = 0; c < lines[line].size(); ++c) {
      const TextGlyph& glyph = linked_text_font.glyphs[static_cast<unsigned char>(lines[line][c])];
      const int left = box.x + static_cast<int>(c + kMargin) * char_w;
      for (int y = std::max(top, area.y); y < std::min(top + char_h, area.y + area.h); ++y) {
        const unsigned bits = glyph[static_cast<std::size_t>((y - top) / k)];
        for (int x = std::max(left, area.x); x < std::min(left + char_w, area.x + area.w); ++x)
          if (bits & (0x80u >> ((x - left) / k)))
            pixels[static_cast<std::ptrdiff_t>(y) * pitch + x] = ink;
      }
    }
  }
}

}  // namespace kelvora::platform
