// Writing the dump's JSON. Reals are written in the fewest digits that read back as the same
// float (whole numbers without exponent), so a dump states the layout's positions exactly.
#include "tools/rig/state_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "aids/places.h"
#include "shell/cut_digest.h"

namespace kelvora::rig {

namespace {

// Gives null for infinities and NaN, which JSON numbers cannot express. Negative zero takes the
// whole-number path and comes out as 0, which still compares equal to it.
std::string real_text(float value) {
  if (!std::isfinite(value)) return "null";
  // Whole numbers as such: the shortest %g of 180 would be 1.8e+02.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f)
    return std::to_string(static_cast<long>(value));
  // Room enough: nine digits with a sign, a point and an exponent, as in -1.23456789e-38, take 15
  // characters and the end mark.
  char text[32];
  // Tries one digit more each time until the text reads back as the same float. For 2.5 one digit
  // gives 2, which differs, and two give 2.5, which is returned. Nine significant digits are
  // enough for any IEEE single, so the loop ends there at the latest. Whole numbers from 1e7 up
  // also come this way, and 1e7 itself is written as 1e+07, which is valid JSON.
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value || digits == 9) return text;
  }
}

std::string point_text(int x, int y) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + '}';
}

std::string point_text(places::Point p) {
  return point_text(p.x, p.y);
}

std::string bounds_text(const ButtonRect& b) {
  return "{\"left\":" + std::to_string(b.left()) + ",\"top\":" + std::to_string(b.top()) +
         ",\"right\":" + std::to_string(b.right()) + ",\"bottom\":" + std::to_string(b.bottom()) +
         '}';
}

// A text as a JSON string; the labels it is used for hold no control characters.
std::string string_text(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // The backslash must be escaped as well as the quote, or a label ending in one would swallow
    // the closing quote. Other bytes pass through unchanged.
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

// The items are joined as they are, so each must already be valid JSON: numbers, objects, or
// strings that went through string_text. An empty vector gives [].
std::string list_text(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + ']';
}

// A panel button: its outline, and its hit zone, whose bounds are all exclusive. The zone's
// real bounds are a float less a whole number, which a float holds exactly.
std::string panel_button_text(const places::PanelButton& b) {
  const HitZone& zone = b.hit;
  return "{\"name\":" + string_text(b.name) + ",\"outline\":" + bounds_text(b.outline) +
         ",\"hit\":{\"left\":" + std::to_string(zone.left) +
         ",\"top\":" + real_text(static_cast<float>(zone.top)) +
         ",\"right\":" + std::to_string(zone.right) +
         ",\"bottom\":" + real_text(static_cast<float>(zone.bottom)) + "}}";
}

// Gives null when no dialog is open. The pointer written here comes from the dialog's layout and
// is separate from the top-level "pointer", which state_json reads from the mouse driver.
std::string dialog_text(const std::optional<OpenDialog>& open) {
  if (!open) return "null";
  const DialogLayout& d = open->layout;
  std::vector<std::string> buttons;
  for (const places::DialogButton& b : places::dialog_buttons(*open))
    buttons.push_back("{\"label\":" + string_text(b.label) +
                      ",\"outline\":" + bounds_text(b.outline) + '}');
  return "{\"box\":" + bounds_text(d.box) + ",\"buttons\":" + list_text(buttons) +
         ",\"pointer\":" + point_text(d.pointer_x, d.pointer_y) + '}';
}

// Builds the top-level object piece by piece: the constructor opens the brace, each field call
// appends one member and returns the object for chaining, and text() adds the closing brace.
// Members appear in the order of the calls. Names are neither escaped nor checked for repeats, so
// callers must pass plain, distinct ones.
class JsonObject {
 public:
  JsonObject() { out_ << '{'; }

  // The overload follows from the argument's type. Smaller integers and bool promote to int and
  // land here, while a double would be ambiguous between this and the float version and would not
  // compile.
  JsonObject& field(const char* name, int value) {
    key(name) << value;
    return *this;
  }
  JsonObject& field(const char* name, float value) {
    key(name) << real_text(value);
    return *this;
  }
  template <std::size_t N>
  JsonObject& field(const char* name, const std::array<std::int16_t, N>& values) {
    // The elements are 16-bit integers, so the stream prints them as numbers and not as
    // characters. The array's whole length is written, whatever part of it the game is using.
    std::ostream& out = key(name) << '[';
    for (std::size_t i = 0; i < N; ++i) out << (i ? "," : "") << values[i];
    out << ']';
    return *this;
  }
  JsonObject& field(const char* name, const ButtonRect& b) {
    key(name) << bounds_text(b);
    return *this;
  }
  // A value already written as JSON.
  JsonObject& field_json(const char* name, const std::string& json) {
    key(name) << json;
    return *this;
  }

  // Adds the ending to a copy of the text, so the stream itself stays open and a repeated call
  // gives the same result. An object with no fields still comes out as valid JSON.
  std::string text() { return out_.str() + "\n}\n"; }

 private:
  // Writes the separator before the member and not after it, so no comma is left hanging before
  // the closing brace. The first member gets just a line break, later ones a comma and a line
  // break. The caller must write exactly one value to the returned stream before the next key.
  std::ostream& key(const char* name) {
    out_ << (first_ ? "\n  \"" : ",\n  \"") << name << "\": ";
    first_ = false;
    return out_;
  }

  std::ostringstream out_;
  bool first_ = true;
};

std::string centres_text(const std::vector<places::Peg>& pegs) {
  std::vector<std::string> items;
  for (const places::Peg& p : pegs) items.push_back(point_text(p.centre));
  return list_text(items);
}

std::string palette_discs(const Context& c) {
  std::vector<std::string> items;
  for (const places::PaletteDisc& d : places::palette_discs(c))
    items.push_back("{\"color\":" + std::to_string(d.color) +
                    ",\"x\":" + std::to_string(d.peg.centre.x) +
                    ",\"y\":" + std::to_string(d.peg.centre.y) + '}');
  return list_text(items);
}

std::string panel_buttons(const Layout& l) {
  std::vector<std::string> items;
  for (const places::PanelButton& b : places::panel_buttons(l))
    items.push_back(panel_button_text(b));
  return list_text(items);
}

// Takes one number from each peg's centre, chosen by the function passed in, and keeps the order
// of the pegs. state_json uses it to pull out the x positions of a row.
template <typename Coordinate>
std::string coordinates(const std::vector<places::Peg>& pegs, Coordinate coordinate) {
  std::vector<std::string> items;
  for (const places::Peg& p : pegs) items.push_back(std::to_string(coordinate(p.centre)));
  return list_text(items);
}

}  // namespace

std::string state_json(const Context& c, aids::KeyPlay* keys) {
  const GameState& s = c.state;
  const Layout& l = c.layout;
  JsonObject json;
  // The names are spelled out by hand, so a field added to GameState shows up in the dump only
  // once it has a call here. Renaming a string changes the key that readers of the dump look up.
  json.field("line_count", s.line_count)
      .field("column_count", s.column_count)
      .field("color_count", s.color_count)
      .field("unique_impossible", s.unique_impossible)
      .field("talvorn_rating", s.talvorn_rating)
      .field("multiple_colors", s.multiple_colors)
      .field("palette", s.palette)
      .field("secret", s.secret)
      .field("guess", s.guess)
      .field("current_line", s.current_line)
      .field("solved", s.solved)
      .field("end_requested", s.end_requested)
      .field("selected_color", s.selected_color)
      .field("selected_index", s.selected_index)
      .field("column_index", s.column_index)
      .field("rating_slot", s.rating_slot);
  // Whole and real positions are mixed in this chain, and the type of each Layout field picks its
  // form: changing one from int to float sends it through real_text, with no edit needed here.
  json.field("board_left", l.board_left)
      .field("board_top", l.board_top)
      .field("board_right", l.board_right)
      .field("board_bottom", l.board_bottom)
      .field("panel_left", l.panel_left)
      .field("panel_top", l.panel_top)
      .field("panel_right", l.panel_right)
      .field("panel_bottom", l.panel_bottom)
      .field("panel_center_x", l.panel_center_x)
      .field("message_left", l.message_left)
      .field("message_top", l.message_top)
      .field("message_right", l.message_right)
      .field("message_bottom", l.message_bottom)
      .field("first_peg_x", l.first_peg_x)
      .field("peg_spacing", l.peg_spacing)
      .field("first_line_y", l.first_line_y)
      .field("line_spacing", l.line_spacing)
      .field("peg_radius", l.peg_radius)
      .field("rating_x", l.rating_x)
      .field("rating_spacing", l.rating_spacing)
      .field("rating_radius", l.rating_radius)
      .field("secret_spacing", l.secret_spacing)
      .field("secret_x0", l.secret_x0)
      .field("title_y", l.title_y)
      .field("palette_y", l.palette_y)
      .field("line_complete_y", l.line_complete_y)
      .field("erase_line_y", l.erase_line_y)
      .field("new_game_y", l.new_game_y)
      .field("end_game_y", l.end_game_y)
      .field("cheat_y", l.cheat_y)
      .field("start_game_y", l.start_game_y)
      .field("multiple_radio_y", l.multiple_radio_y)
      .field("failed_text_y", l.failed_text_y)
      .field("solved_text_y", l.solved_text_y)
      .field("algorithm_radio_y", l.algorithm_radio_y)
      .field("secret_row_y", l.secret_row_y)
      .field("hint_line1_y", l.hint_line1_y)
      .field("hint_line2_y", l.hint_line2_y)
      .field("end_choice_y", l.end_choice_y)
      .field("reveal_y", l.reveal_y)
      .field("line_complete_button", l.line_complete_button)
      .field("erase_line_button", l.erase_line_button)
      .field("new_game_button", l.new_game_button)
      .field("end_game_button", l.end_game_button)
      .field("cheat_button", l.cheat_button)
      .field("start_game_button", l.start_game_button)
      .field("play_again_button", l.play_again_button)
      .field("exit_button", l.exit_button);
  std::vector<std::string> line_ys;
  for (int n = 1; n <= s.line_count; ++n) line_ys.push_back(std::to_string(line_y(l, n)));
  json.field_json("line_y", list_text(line_ys))
      .field_json("guess_x",
                  coordinates(places::guess_pegs(c, 1), [](places::Point p) { return p.x; }))
      .field_json("rating_slot_x",
                  coordinates(places::rating_pegs(c, 1), [](places::Point p) { return p.x; }))
      .field_json("current_holes", centres_text(places::current_holes(c)))
      .field_json("palette_discs", palette_discs(c))
      .field_json("reveal_pegs", centres_text(places::reveal_pegs(c)))
      .field_json("buttons", panel_buttons(l))
      .field_json("dialog", dialog_text(c.open_dialog));
  const std::string_view screen = places::screen_name(places::screen_shown(c));
  // A screen without a name is written as a bare null, not as an empty string, so readers can tell
  // the two apart by type.
  json.field_json("screen", screen.empty() ? "null" : string_text(screen));
  // Empty both when no keyboard play was passed in and when it reports no focus; the dump shows
  // null in either case. The test on keys must come first, as the default argument is a null
  // pointer.
  const std::optional<aids::Target> focus = keys ? keys->focus(c) : std::nullopt;
  json.field_json("focus", focus ? string_text(aids::target_name(c, *focus)) : "null")
      .field_json("pointer", point_text(c.pc.mouse_driver().x(), c.pc.mouse_driver().y()))
      .field_json("cut_digest", string_text(cut_digest(c)));
  json.field("getmaxx", c.gr.getmaxx())
      .field("getmaxy", c.gr.getmaxy())
      .field("color", c.gr.getcolor());
  return json.text();
}

}  // namespace kelvora::rig
