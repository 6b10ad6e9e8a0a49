// Scripts for whole games on the rig, built from the game's own geometry: where the holes,
// the palette discs, the command buttons and the dialog buttons are on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devices/dialog_layout.h"
#include "rules/options_phase.h"
#include "screen/panel.h"
#include "tests/support/context_fixture.h"

namespace kelvora::test {

class GameScript {
 public:
  // The geometry of a game started with these settings.
  explicit GameScript(int height = 480, int lines = 12, int columns = 5, int colors = 8)
      : geometry_(height, lines, columns, colors) {}

  const Layout& layout() const { return geometry_.c.layout; }
  const GameState& settings() const { return geometry_.c.state; }
  // For the program's routines that place things on the screen.
  const Context& geometry() const { return geometry_.c; }

  GameScript& line(std::string_view text) {
    text_ += text;
    text_ += '\n';
    return *this;
  }
  GameScript& click(int x, int y) {
    return line("click " + std::to_string(x) + " " + std::to_string(y));
  }
  GameScript& wait(int ms) { return line("wait " + std::to_string(ms)); }
  GameScript& shot(std::string_view name) { return line("shot " + std::string(name)); }
  GameScript& dump(std::string_view name) { return line("dump " + std::string(name)); }

  // A hole of line n (1-based), column c (0-based).
  GameScript& hole(int n, int c) { return click(guess_peg_x(layout(), c), line_y(layout(), n)); }
  // The disc of a colour number, by its place in the palette.
  GameScript& pick(int color) {
    const GameState& s = settings();
    for (int i = 0; i < s.color_count; ++i)
      if (s.palette[static_cast<std::size_t>(i)] == color)
        return click(palette_disc_x(geometry_.c, i), palette_disc_y(geometry_.c));
    return *this;
  }
  // Picks each colour and places it on line n.
  GameScript& enter(int n, const std::vector<int>& colors) {
    for (std::size_t c = 0; c < colors.size(); ++c) pick(colors[c]).hole(n, static_cast<int>(c));
    return *this;
  }
  // The middle of a button.
  GameScript& button(const ButtonRect& r) {
    return click((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
  }
  GameScript& start_game() { return button(layout().start_game_button); }
  GameScript& line_complete() { return button(layout().line_complete_button); }
  GameScript& erase_line() { return button(layout().erase_line_button); }
  GameScript& new_game() { return button(layout().new_game_button); }
  GameScript& end_game() { return button(layout().end_game_button); }
  GameScript& cheat() { return button(layout().cheat_button); }
  GameScript& play_again() { return button(layout().play_again_button); }
  GameScript& exit() { return button(layout().exit_button); }
  // The first or second button of a two-button dialog whose box is at (x, y).
  GameScript& dialog_first(int x, int y) { return button(dialog_layout(x, y, 2).first_button); }
  GameScript& dialog_second(int x, int y) { return button(dialog_layout(x, y, 2).second_button); }
  // The only button of a one-button dialog.
  GameScript& dialog_ok(int x, int y) { return button(dialog_layout(x, y, 1).first_button); }
  // The radio pairs of the options phase.
  GameScript& colors_pair() { return click(radio_x(geometry_.c), repeat_y(geometry_.c)); }
  GameScript& algorithm_pair() { return click(radio_x(geometry_.c), talvorn_y(geometry_.c)); }

  const std::string& text() const { return text_; }

 private:
  ContextFixture geometry_;
  std::string text_;
};

}  // namespace kelvora::test
