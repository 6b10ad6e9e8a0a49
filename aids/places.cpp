// The places on the screen, each from the routine that computes it.
#include "aids/places.h"

#include <algorithm>

#include "rules/commands.h"
#include "rules/options_phase.h"
#include "screen/end_display.h"
#include "screen/panel.h"

namespace kelvora::places {

namespace {

// Calls peg_at with 0 to count - 1 in order, so element i of the result is column i; a count of
// zero or less gives an empty vector.
template <typename PegAt>
std::vector<Peg> pegs(int count, PegAt peg_at) {
  std::vector<Peg> out;
  for (int i = 0; i < count; ++i) out.push_back(peg_at(i));
  return out;
}

// The hit zone is worked out from the outline and a separate bottom field, so its rows need not be
// those of the outline.
PanelButton panel_button(std::string_view name, std::string_view label, const ButtonRect& b,
                         float bottom_field) {
  return {name, label, b, hit_zone(b, bottom_field)};
}

}  // namespace

Screen screen_shown(const Context& c) {
  // Tested before the wait, because a box can be open while a routine still waits; the box then
  // takes the clicks.
  if (c.open_dialog) return Screen::dialog;
  switch (c.waiting_on) {
    case WaitingOn::options_phase:
      return Screen::options_phase;
    case WaitingOn::line:
      return Screen::line;
    case WaitingOn::end_display:
      return Screen::end_display;
    case WaitingOn::none:
      break;
  }
  return Screen::none;
}

std::string_view screen_name(Screen screen) {
  switch (screen) {
    case Screen::options_phase:
      return "options_phase";
    case Screen::line:
      return "line";
    case Screen::dialog:
      return "dialog";
    case Screen::end_display:
      return "end_display";
    case Screen::none:
      break;
  }
  return {};
}

// The line number is not checked here: current_holes does that for the line in play, other callers
// must pass a line of the board.
std::vector<Peg> guess_pegs(const Context& c, int line) {
  const Layout& l = c.layout;
  return pegs(c.state.column_count, [&](int i) {
    return Peg{{guess_peg_x(l, i), line_y(l, line)}, l.peg_radius};
  });
}

std::vector<Peg> rating_pegs(const Context& c, int line) {
  const Layout& l = c.layout;
  return pegs(c.state.column_count, [&](int i) {
    return Peg{{rating_peg_x(l, i), line_y(l, line)}, l.rating_radius};
  });
}

std::vector<Peg> current_holes(const Context& c) {
  const GameState& s = c.state;
  // With 12 lines, 0 and 13 both give no holes, while 1 and 12 are still lines of the board.
  if (s.current_line < 1 || s.current_line > s.line_count) return {};
  return guess_pegs(c, s.current_line);
}

std::vector<Peg> secret_pegs(const Context& c) {
  const Layout& l = c.layout;
  return pegs(c.state.column_count, [&](int p) {
    return Peg{{secret_peg_x(l, p), static_cast<int>(l.secret_row_y)}, kSecretPegRadius};
  });
}

std::vector<Peg> reveal_pegs(const Context& c) {
  return pegs(c.state.column_count, [&](int p) {
    return Peg{{reveal_peg_x(c, p), reveal_peg_y(c)}, kRevealPegRadius};
  });
}

std::vector<PaletteDisc> palette_discs(const Context& c) {
  const GameState& s = c.state;
  // The smaller count keeps the index below inside the palette: 10 colours set with a palette of 8
  // give 8 discs.
  const int offered = std::min<int>(s.color_count, static_cast<int>(s.palette.size()));
  std::vector<PaletteDisc> out;
  for (int i = 0; i < offered; ++i)
    out.push_back({s.palette[static_cast<std::size_t>(i)],
                   Peg{{palette_disc_x(c, i), palette_disc_y(c)}, kPaletteDiscRadius}});
  return out;
}

Point PanelButton::centre() const {
  // The row comes from the hit zone, since that is what a click is tested against. Halves are
  // dropped: columns 10 and 21 give 15.
  return {(outline.left() + outline.right()) / 2, static_cast<int>((hit.top + hit.bottom) / 2)};
}

// The order must stay that of PanelButtonIndex, so that kCheat, which is 4, picks the cheat
// button. The last two share one bottom field, end_choice_y.
std::array<PanelButton, kPanelButtonCount> panel_buttons(const Layout& l) {
  return {
      panel_button("line_complete_button", kLineCompleteLabel, l.line_complete_button,
                   l.line_complete_y),
      panel_button("erase_line_button", kEraseLineLabel, l.erase_line_button, l.erase_line_y),
      panel_button("new_game_button", kNewGameLabel, l.new_game_button, l.new_game_y),
      panel_button("end_game_button", kEndGameLabel, l.end_game_button, l.end_game_y),
      panel_button("cheat_button", kCheatLabel, l.cheat_button, l.cheat_y),
      panel_button("start_game_button", kStartGameLabel, l.start_game_button, l.start_game_y),
      panel_button("play_again_button", kPlayAgainLabel, l.play_again_button, l.end_choice_y),
      panel_button("exit_button", kExitLabel, l.exit_button, l.end_choice_y),
  };
}

std::array<RadioCircle, 4> radio_circles(const Context& c) {
  const int x = radio_x(c);
  return {{
      {"unique_colors", {{x, unique_y(c)}, kRadioRadius}},
      {"repeated_colors", {{x, repeat_y(c)}, kRadioRadius}},
      {"standard_rating", {{x, standard_y(c)}, kRadioRadius}},
      {"talvorn_rating", {{x, talvorn_y(c)}, kRadioRadius}},
  }};
}

Point DialogButton::centre() const {
  // Dialog hits are tested on the outline itself, so both middles come from it. Edges at 10 and 12
  // give 11, strictly inside; edges at 10 and 11 would give 10, which is on the outline.
  return {(outline.left() + outline.right()) / 2, (outline.top() + outline.bottom()) / 2};
}

std::vector<DialogButton> dialog_buttons(const OpenDialog& open) {
  const DialogLayout& d = open.layout;
  std::vector<DialogButton> out{{open.label1, d.first_button}};
  // The second label and outline are read only when the box has exactly two buttons; otherwise the
  // list holds the first alone.
  if (d.button_count == 2) out.push_back({open.label2, d.second_button});
  return out;
}

}  // namespace kelvora::places
