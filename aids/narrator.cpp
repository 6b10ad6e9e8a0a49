/*
 * Turns what changes on the screen into sentences for the host, by comparing each new picture with
 * what was remembered from the one before. presenting() drops pictures already looked at and
 * passes the rest to the text or the graphics side, where an open dialog takes precedence over the
 * screen beneath it. Pegs, marks and ratings are read as pixel colours at places given by
 * aids/places.h, so the words follow the picture. The remembered values are renewed as changes are
 * handled, which keeps a sentence from being repeated at the next frame. Focus moves arrive
 * separately and leave that memory alone.
 */
#include "aids/narrator.h"

#include <algorithm>
#include <utility>

#include "aids/words.h"
#include "rules/options_phase.h"
#include "screen/board.h"
#include "screen/end_display.h"
#include "screen/panel.h"

namespace kelvora {

using places::Screen;

namespace {

// The captions of places::radio_circles, in its order.
constexpr std::array<std::string_view, 4> kRadioCaptions = {kUniqueCaption, kRepeatCaption,
                                                            kStandardCaption, kTalvornCaption};

// The result is a view into the caller's text and lasts no longer than it does. Text made only of
// spaces gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The same box: its place and its first line, as drawn.
bool same_dialog(const OpenDialog& a, const OpenDialog& b) {
  // The texts are compared by address, not by characters, so the same wording stored elsewhere
  // counts as another box.
  return a.layout.box == b.layout.box && a.line1.data() == b.line1.data();
}

}  // namespace

void Narrator::say(std::initializer_list<std::string_view> pieces) {
  std::string sentence;
  for (std::string_view piece : pieces) sentence += piece;
  c_.pc.host().say(trimmed(sentence));
}

void Narrator::presenting(const platform::Frame& frame) {
  // Every mouse query presents; most show the picture shown before, the cursor perhaps moved.
  const std::pair looking_at{frame.picture_version, places::screen_shown(c_)};
  // The screen belongs to the key beside the picture's version, because a screen may start waiting
  // for clicks without a pixel changing.
  if (looked_at_ == looking_at) return;
  looked_at_ = looking_at;
  if (frame.screen == platform::ShownScreen::text) {
    // Forgetting the screen makes the options phase be announced in full when graphics return.
    screen_ = Screen::none;
    text_screen();
  } else {
    graphics_screen();
  }
}

// Each line of the text screen once it is written; the line being typed is not said again
// for the keys added to it.
void Narrator::text_screen() {
  if (c_.pc.host().mirrors_console()) return;
  const platform::TextScreen& text = c_.pc.text_screen();
  for (int row = 0; row <= text.cursor_row(); ++row) {
    std::string& said = said_rows_[static_cast<std::size_t>(row)];
    std::string now = text.row_text(row);
    // The remembered text is not updated while a row is being typed on. If "Seed?" was said and
    // the row grows to "Seed? 42", nothing is said until the cursor leaves the row; then the whole
    // row is. An empty remembered row is excluded, since any text starts with it.
    const bool typed_on = row == text.cursor_row() && !said.empty() && now.starts_with(said);
    if (now == said || typed_on) continue;
    if (!now.empty()) say({now});
    said = std::move(now);
  }
  // Rows below the cursor are recorded in silence. After the screen is cleared they are remembered
  // as blank, so the same text written there again is said again.
  for (int row = text.cursor_row() + 1; row < platform::TextScreen::kRows; ++row)
    said_rows_[static_cast<std::size_t>(row)] = text.row_text(row);
}

void Narrator::graphics_screen() {
  const Screen now = places::screen_shown(c_);
  if (now == Screen::none && !graphics_said_) return;  // still being drawn
  if (!graphics_said_) {
    graphics_said_ = true;
    say({kTitle});
    say({kPaletteHint});
    std::vector<places::Peg> discs;
    for (const places::PaletteDisc& disc : places::palette_discs(c_)) discs.push_back(disc.peg);
    say({"palette: ", words::color_list(colors_at(discs))});
  }
  if (now == Screen::dialog) {
    // What lies under the box is not looked at while it is open.
    if (!said_dialog_ || !same_dialog(*said_dialog_, *c_.open_dialog))
      dialog_opened(*c_.open_dialog);
    // Leaving before screen_ is updated keeps the screen under the box remembered, so closing it
    // does not announce the options phase again.
    return;
  }
  // Once the box has gone, the same box opened again is a new one to say.
  said_dialog_.reset();
  const Screen before = std::exchange(screen_, now);
  switch (now) {
    case Screen::options_phase:
      if (before != Screen::options_phase) {
        line_ = 0;
        board_.clear();
        show_board();
        // Taken before options_phase() runs below, so the choices listed here are not said a
        // second time as newly selected.
        radios_ = radio_marks();
        say({kStartHint1, " ", kStartHint2});
        for (std::size_t i = 0; i < radios_.size(); ++i)
          say({kRadioCaptions[i], radios_[i] ? ", selected" : ", not selected"});
      }
      options_phase();
      break;
    case Screen::line:
      line_in_play();
      break;
    case Screen::none:
    case Screen::end_display:
    case Screen::dialog:
      // The first picture after play that is neither a line nor a dialog ends the game.
      // game_over() sets line_ to 0, so later pictures do not repeat the result.
      if (line_ != 0) game_over();
      break;
  }
}

// The lists are fetched anew and indexed unchecked, so the target must belong to the screen now
// shown. Places are spoken from 1: index 2 of 5 holes is the third.
void Narrator::focus_moved(const aids::Target& target) {
  using Kind = aids::Target::Kind;
  const auto index = static_cast<std::size_t>(target.index);
  switch (target.kind) {
    case Kind::hole: {
      const std::vector<places::Peg> holes = places::current_holes(c_);
      say({"hole ", words::place(target.index + 1, static_cast<int>(holes.size())), ", ",
           words::color_name(color_at(holes[index].centre))});
      break;
    }
    case Kind::palette: {
      const std::vector<places::PaletteDisc> discs = places::palette_discs(c_);
      say({"palette: ", words::color_name(color_at(discs[index].peg.centre)), ", ",
           words::place(target.index + 1, static_cast<int>(discs.size()))});
      break;
    }
    case Kind::radio:
      say({"choice: ", kRadioCaptions[index],
           radio_marks()[index] ? ", selected" : ", not selected"});
      break;
    case Kind::button:
      say({"button: ", places::panel_buttons(c_.layout)[index].label});
      break;
    case Kind::dialog_button:
      say({"button: ", places::dialog_buttons(*c_.open_dialog)[index].label});
      break;
  }
}

void Narrator::dialog_opened(const OpenDialog& open) {
  said_dialog_ = open;
  say({open.line1, " ", open.line2});
  if (open.layout.button_count == 2)
    say({"buttons: ", open.label1, ", ", open.label2});
  else
    say({"buttons: ", open.label1});
}

// A choice that has become selected.
void Narrator::options_phase() {
  const std::array<bool, 4> marks = radio_marks();
  // Only a mark that has appeared is spoken; the choice that lost its mark passes in silence.
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i] && !radios_[i]) say({kRadioCaptions[i], ", selected"});
  radios_ = marks;
}

void Narrator::line_in_play() {
  const GameState& s = c_.state;
  const int line = s.current_line;
  if (line < 1 || line > s.line_count) {  // "new game" has cleared the board
    if (line_ != 0) {
      line_ = 0;
      board_.clear();
      show_board();
    }
    return;
  }
  if (line != line_) {
    if (line_ != 0 && line == line_ + 1) line_rated(line_);
    if (line < line_) {  // "erase last line"
      board_.resize(std::min(board_.size(), static_cast<std::size_t>(line - 1)));
      show_board();
    }
    line_ = line;
    // These are the starting values for the new line, so pegs and marks already on it are not
    // reported as changes. The cheat's row is taken as it looks now, to be compared with later.
    holes_ = colors_at(places::current_holes(c_));
    entry_ = marked_entry();
    unrevealed_ = colors_at(places::reveal_pegs(c_));
    revealed_.clear();
    say({"line ", words::place(line, s.line_count)});
    return;
  }

  const std::vector<int> holes = colors_at(places::current_holes(c_));
  for (std::size_t i = 0; i < holes.size() && i < holes_.size(); ++i)
    if (holes[i] != holes_[i])
      say({"hole ", words::place(static_cast<int>(i) + 1, static_cast<int>(holes.size())), ", ",
           words::color_name(holes[i])});
  holes_ = holes;

  const int entry = marked_entry();
  // A mark that disappears is not spoken, but -1 is still stored, so marking the same entry again
  // is said.
  if (entry != entry_ && entry >= 0) {
    const std::vector<places::PaletteDisc> discs = places::palette_discs(c_);
    const int color = color_at(discs[static_cast<std::size_t>(entry)].peg.centre);
    say({"palette: ", words::color_name(color), ", ",
         words::place(entry + 1, static_cast<int>(discs.size()))});
  }
  entry_ = entry;

  // The secret, while "cheat" shows it in its row.
  const std::vector<int> row = colors_at(places::reveal_pegs(c_));
  // The row is spoken when it differs both from its look at the start of the line and from what
  // was last said. Once it looks as it did at the start, revealed_ is emptied, so a second showing
  // is said too.
  if (row != unrevealed_ && row != revealed_) say({"secret: ", words::color_list(row)});
  revealed_ = row == unrevealed_ ? std::vector<int>{} : row;
}

// The last line has no successor to trigger its rating in line_in_play(), so it is rated here,
// while line_ still holds its number.
void Narrator::game_over() {
  line_rated(line_);
  line_ = 0;
  if (c_.state.solved == 1) {
    say({kSolvedText});
  } else {
    say({kFailedText});
    say({kSecretCaption, " ", words::color_list(colors_at(places::secret_pegs(c_)))});
  }
  say({"buttons: ", kPlayAgainLabel, ", ", kExitLabel});
}

void Narrator::line_rated(int line) {
  const std::vector<int> rating = colors_at(places::rating_pegs(c_, line));
  const auto black = std::count(rating.begin(), rating.end(), platform::BLACK);
  const auto white = std::count(rating.begin(), rating.end(), platform::WHITE);
  platform::BoardRow row{line, words::color_list(colors_at(places::guess_pegs(c_, line))),
                         words::rating(static_cast<int>(black), static_cast<int>(white))};
  // Spoken before the row is moved into the table, which would leave its strings unspecified.
  say({"line ", std::to_string(line), ": ", row.guess, ": ", row.rating});
  board_.resize(std::min(board_.size(), static_cast<std::size_t>(line - 1)));
  board_.push_back(std::move(row));
  show_board();
}

int Narrator::color_at(places::Point p) const {
  return c_.gr.getpixel(p.x, p.y);
}

std::vector<int> Narrator::colors_at(const std::vector<places::Peg>& pegs) const {
  std::vector<int> colors;
  for (const places::Peg& peg : pegs) colors.push_back(color_at(peg.centre));
  return colors;
}

std::array<bool, 4> Narrator::radio_marks() const {
  const auto circles = places::radio_circles(c_);
  std::array<bool, 4> marks{};
  // The order of the circles is also the order of kRadioCaptions and radios_, and the array has
  // room for four.
  for (std::size_t i = 0; i < circles.size(); ++i)
    marks[i] = color_at(circles[i].circle.centre) == platform::WHITE;
  return marks;
}

// The marked disc is drawn larger: its colour reaches past the others' rim.
int Narrator::marked_entry() const {
  const std::vector<places::PaletteDisc> discs = places::palette_discs(c_);
  for (std::size_t i = 0; i < discs.size(); ++i) {
    const places::Point centre = discs[i].peg.centre;
    if (color_at({centre.x + kMarkedDiscRadius - 2, centre.y}) == color_at(centre))
      return static_cast<int>(i);
  }
  return -1;
}

void Narrator::show_board() {
  // The whole table is sent each time, so an emptied board_ is sent as an empty table.
  c_.pc.host().show_board(board_);
}

}  // namespace kelvora
