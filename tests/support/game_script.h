// Scripts for whole games on the rig, built from the game's own geometry: where the holes,
// the palette discs, the command buttons and the dialog buttons are on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/context_fixture.h"

namespace kelvora::test {

class GameScript {
 public:
  // The geometry of a game started with these settings.
  explicit GameScript(int height = 480, int lines = 12, int columns = 5, int colors = 8)
      : geometry_(height, lines, columns, colors) {}

  const Layout& layout() const { return geometry_.c.layout; }
  const GameState& settings() const { return geometry_.c.state; }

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
  GameScript& hole(int n, int c) {
    const Layout& l = layout();
    return click(l.first_peg_x + c * l.peg_spacing, l.first_line_y + (n - 1) * l.line_spacing);
  }
  // The disc of a colour number, by its place in the palette.
  GameScript& pick(int color) {
    const GameState& s = settings();
    for (int i = 0; i < s.color_count; ++i)
      if (s.palette[static_cast<std::size_t>(i)] == color)
        return click(layout().panel_center_x - (s.color_count - 1) * 14 + i * 28,
                     static_cast<int>(layout().palette_y));
    return *this;
  }
  // Picks each colour and places it on line n.
  GameScript& enter(int n, const std::vector<int>& colors) {
    for (std::size_t c = 0; c < colors.size(); ++c) pick(colors[c]).hole(n, static_cast<int>(c));
    return *this;
  }
  // The middle of a panel button.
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
  GameScript& dialog_first(int x, int y) { return click(x + 50, y + 72); }
  GameScript& dialog_second(int x, int y) { return click(x + 150, y + 72); }
  // The only button of a one-button dialog.
  GameScript& dialog_ok(int x, int y) { return click(x + 100, y + 72); }
  // The radio pairs of the options phase.
  GameScript& colors_pair() {
    return click(geometry_.c.gr.getmaxx() / 2 + 45, static_cast<int>(layout().multiple_radio_y));
  }
  GameScript& algorithm_pair() {
    return click(geometry_.c.gr.getmaxx() / 2 + 45, static_cast<int>(layout().algorithm_radio_y));
  }

  const std::string& text() const { return text_; }

 private:
  ContextFixture geometry_;
  std::string text_;
};

}  // namespace kelvora::test
