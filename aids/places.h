// The places a player clicks or looks at on the screen shown, gathered from the routines that
// compute them for drawing and hit tests (screen/layout.h, screen/panel.h, rules/commands.h,
// rules/options_phase.h, devices/dialog_layout.h): the aids and the rig's dump read them here,
// so no place is written a second time.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "records/context.h"

namespace kelvora::places {

// The screen shown for clicks: the one a routine waits on, or the dialog box over it.
enum class Screen { none, options_phase, line, dialog, end_display };
Screen screen_shown(const Context& c);
// Its name in the rig's dump; empty for none.
std::string_view screen_name(Screen screen);

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A peg's place on the screen: its centre and radius.
struct Peg {
  Point centre;
  int radius = 0;
};

// The guess pegs of a line (from 1), column by column.
std::vector<Peg> guess_pegs(const Context& c, int line);
// The rating slots of a line (from 1).
std::vector<Peg> rating_pegs(const Context& c, int line);
// The guess holes of the current line; none between games.
std::vector<Peg> current_holes(const Context& c);
// The secret's pegs in the lost display.
std::vector<Peg> secret_pegs(const Context& c);
// The secret's pegs while "cheat" shows them.
std::vector<Peg> reveal_pegs(const Context& c);

struct PaletteDisc {
  int color = 0;
  Peg peg;  // its radius unselected
};
// The discs offered, left to right; settings past the palette's end offer no more than it has.
std::vector<PaletteDisc> palette_discs(const Context& c);

// A push button of the panel or the end display: the dump's name, its label, its outline and
// its hit zone.
struct PanelButton {
  std::string_view name;
  std::string_view label;
  ButtonRect outline;
  HitZone hit;
  // Where a click hits it: the middle of its outline's columns and of its hit zone's rows.
  Point centre() const;
};
enum PanelButtonIndex {
  kLineComplete,
  kEraseLine,
  kNewGame,
  kEndGame,
  kCheat,
  kStartGame,
  kPlayAgain,
  kExit,
  kPanelButtonCount
};
std::array<PanelButton, kPanelButtonCount> panel_buttons(const Layout& l);

// A radio circle of the options phase, named for its choice, top to bottom.
struct RadioCircle {
  std::string_view name;
  Peg circle;
};
std::array<RadioCircle, 4> radio_circles(const Context& c);

// The buttons of the open dialog box, first to last: a click strictly inside hits one.
struct DialogButton {
  std::string_view label;
  ButtonRect outline;
  Point centre() const;
};
std::vector<DialogButton> dialog_buttons(const OpenDialog& open);

}  // namespace kelvora::places
