// Narrator: says in words, through the host's one call for it (Host::say), what a sighted player
// learns from the screen as it changes: the text screen's lines, the graphics screen's title and
// palette, the options phase's choices, the line in play with each peg placed and the colour
// picked, every rated line, an open dialog box's question and buttons, the secret that "cheat"
// shows, and the won and lost displays. The board's rated lines also go to the host as a table.
//
// It looks at each frame before it is presented, beside the program's routines, never inside
// them: the words are the program's own texts, named where the program draws them, and what
// the picture says without words (colours, ratings, places) is read back from the screen at
// the pegs' centres, as a sighted player reads it. The game keeps no earlier lines in its state,
// and the board after "erase last line" is what the screen shows. As the keys move the focus
// it says the target now under it: "hole 3 of 5, empty", "palette: red, 3 of 8", "button: line
// complete", "choice: colors are unique, selected".
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aids/aids.h"
#include "aids/places.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "records/context.h"

namespace kelvora {

class Narrator final : public aids::Follower {
 public:
  explicit Narrator(Context& c) : c_(c) {}

  // A frame of either screen is about to be presented.
  void presenting(const platform::Frame& frame) override;
  void focus_moved(const aids::Target& target) override;

 private:
  // The pieces make one sentence.
  void say(std::initializer_list<std::string_view> pieces);

  void text_screen();
  void graphics_screen();
  void dialog_opened(const OpenDialog& open);
  void options_phase();
  void line_in_play();
  void game_over();
  void line_rated(int line);

  int color_at(places::Point p) const;
  std::vector<int> colors_at(const std::vector<places::Peg>& pegs) const;
  std::array<bool, 4> radio_marks() const;
  // The palette entry drawn enlarged, from 0; -1 when none is.
  int marked_entry() const;
  void show_board();

  Context& c_;

  std::array<std::string, platform::TextScreen::kRows> said_rows_;
  bool graphics_said_ = false;  // the title and palette, once graphics are on
  places::Screen screen_ = places::Screen::none;
  // The frame and screen last looked at: nothing new can be said until one of them changes.
  std::optional<std::pair<std::uint64_t, places::Screen>> looked_at_;
  std::optional<OpenDialog> said_dialog_;
  std::array<bool, 4> radios_{};
  // The line in play when last seen (0 between games), its holes' colours, the palette entry
  // marked, and the cheat's row as it was before the secret showed there.
  int line_ = 0;
  std::vector<int> holes_;
  int entry_ = -1;
  std::vector<int> unrevealed_;
  std::vector<int> revealed_;
  std::vector<platform::BoardRow> board_;
};

}  // namespace kelvora
