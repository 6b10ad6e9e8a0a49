// The graphics library's text: registering the stroked fonts, the text style and
// justification, drawing strings as one-pixel strokes in the drawing colour, and measuring
// them. Every coordinate is an integer function of the font units and the scale, so the same
// call gives the same pixels wherever and whenever it is made.
#include <array>
#include <cstdint>

#include "platform/font.h"
#include "platform/graphics.h"

namespace kelvora::platform {

namespace {

// Pixels per font unit, in thousandths, of the character sizes 1..10. Both fonts have
// capitals 21 units high (cap top -12, baseline 9).
constexpr std::array<int, 10> kTriplexScale = {450,  550,  700,  900,  1200,
                                               1400, 1650, 1900, 2200, 2500};
constexpr std::array<int, 10> kSmallScale = {240, 290, 330, 360, 420, 500, 600, 700, 800, 900};

constexpr int kMinSize = 1;
constexpr int kMaxSize = 10;

// Font units at `scale` in pixels, rounded to the nearest with halves upward.
constexpr std::int64_t to_pixels(std::int64_t units, int scale) {
  std::int64_t v = units * scale + 500;
  return v >= 0 ? v / 1000 : -((-v + 999) / 1000);
}

// The glyph of a character; characters outside ' ' .. '~' have none and take no room.
const StrokeGlyph* glyph_of(const StrokeFont& font, char c) {
  int index = static_cast<unsigned char>(c) - kFirstGlyphChar;
  if (index < 0 || index >= kStrokeGlyphCount) return nullptr;
  return &font.glyphs[index];
}

std::int64_t advance_units(const StrokeFont& font, std::string_view text) {
  std::int64_t units = 0;
  for (char c : text)
    if (const StrokeGlyph* g = glyph_of(font, c)) units += g->right - g->left;
  return units;
}

}  // namespace

int Graphics::registerbgifont(const StrokeFont& font) {
  if (!stroke_font_sound(font)) {
    result_ = grInvalidFont;
    return grInvalidFont;
  }
  fonts_[font.font_number] = &font;
  result_ = grOk;
  return font.font_number;
}

// Text runs horizontally only: the program asks for nothing else.
void Graphics::settextstyle(int font, int /*direction*/, int size) {
  if (font != DEFAULT_FONT && font != TRIPLEX_FONT && font != SMALL_FONT) {
    result_ = grInvalidFont;
    return;
  }
  font_ = font;
  text_size_ = size < kMinSize ? kMinSize : size > kMaxSize ? kMaxSize : size;
}

void Graphics::settextjustify(int horizontal, int vertical) {
  if (horizontal >= LEFT_TEXT && horizontal <= RIGHT_TEXT) justify_h_ = horizontal;
  if (vertical >= BOTTOM_TEXT && vertical <= TOP_TEXT) justify_v_ = vertical;
}

const StrokeFont* Graphics::current_font() const {
  return font_ == DEFAULT_FONT ? nullptr : fonts_[static_cast<std::size_t>(font_)];
}

int Graphics::text_scale() const {
  const auto& table = font_ == TRIPLEX_FONT ? kTriplexScale : kSmallScale;
  return table[static_cast<std::size_t>(text_size_ - kMinSize)];
}

int Graphics::textwidth(std::string_view text) const {
  const StrokeFont* font = current_font();
  if (font == nullptr) return 0;
  return static_cast<int>(to_pixels(advance_units(*font, text), text_scale()));
}

int Graphics::textheight(std::string_view /*text*/) const {
  const StrokeFont* font = current_font();
  if (font == nullptr) return 0;
  return static_cast<int>(to_pixels(font->baseline - font->cap_top, text_scale()));
}

void Graphics::outtext(std::string_view text) {
  ++version_;
  draw_text(cp_x_, cp_y_, text);
  if (justify_h_ == LEFT_TEXT) cp_x_ += textwidth(text);
}

void Graphics::outtextxy(int x, int y, std::string_view text) {
  ++version_;
  draw_text(x, y, text);
}

void Graphics::draw_text(int x, int y, std::string_view text) {
  const StrokeFont* font = current_font();
  if (font == nullptr) return;
  const int scale = text_scale();

  std::int64_t left = x;
  if (justify_h_ != LEFT_TEXT) {
    std::int64_t width = to_pixels(advance_units(*font, text), scale);
    left -= justify_h_ == CENTER_TEXT ? width / 2 : width;
  }
  // Points are placed from the baseline row, so a text has the same shape whatever its
  // vertical justification.
  const std::int64_t cap_height = to_pixels(font->baseline - font->cap_top, scale);
  const std::int64_t baseline = justify_v_ == TOP_TEXT      ? y + cap_height
                                : justify_v_ == CENTER_TEXT ? y + cap_height / 2
                                                            : y;

  // Every point lies within 255 font units of its glyph's origin and of the baseline, so a
  // glyph farther than this off the screen has nothing to draw; skipping it also keeps
  // every coordinate passed on well inside int.
  const std::int64_t reach = to_pixels(256, scale);
  if (baseline + reach < 0 || baseline - reach >= height_) {
    ++off_screen_draws_;
    return;
  }
  const int oy = static_cast<int>(baseline);

  std::int64_t run = 0;  // running advance in font units
  for (char c : text) {
    const StrokeGlyph* glyph = glyph_of(*font, c);
    if (glyph == nullptr) continue;
    const std::int64_t origin = left + to_pixels(run, scale);
    run += glyph->right - glyph->left;
    if (origin - reach >= kScreenWidth || origin + reach < 0) {
      ++off_screen_draws_;
      if (origin - reach >= kScreenWidth) break;
      continue;
    }

    const int ox = static_cast<int>(origin);
    const StrokePoint* point = font->points + glyph->first;
    const StrokePoint* end = point + glyph->count;
    bool pen_down = false;
    int last_x = 0, last_y = 0;
    for (; point != end; ++point) {
      if (point->x == kPenUp) {
        pen_down = false;
        continue;
      }
      int px = ox + static_cast<int>(to_pixels(point->x - glyph->left, scale));
      int py = oy - static_cast<int>(to_pixels(font->baseline - point->y, scale));
      // A stroke's first point is drawn on its own so that a one-point stroke shows too.
      if (pen_down)
        draw_line(last_x, last_y, px, py, color_);
      else
        draw_line(px, py, px, py, color_);
      last_x = px;
      last_y = py;
      pen_down = true;
    }
  }
}

}  // namespace kelvora::platform
