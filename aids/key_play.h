// KeyPlay: the keys that play the game, turned into what a player does with the mouse on the
// screen shown. It keeps the keyboard focus on one target (a hole of the current line, a
// palette disc, a push button, a radio circle of the options phase, a button of the open
// dialog) and answers each key with a pointer motion, a click, or nothing:
//
//   Tab, Shift+Tab   the focus to the next / previous target, around the screen
//   Space            a click on the focused target
//   Left, Right      the focus along the holes of the current line, stopping at its ends;
//                    from another target back to the hole last visited
//   Up, Down, 0..9   a click on the previous / next palette disc, or on disc n (0 the tenth),
//                    after which the pointer goes back where it was
//   Return           "line complete" in a game, "start game" in the options phase, the
//                    focused button in a dialog or on the end display
//   Escape           the dialog's last button, the one that leaves the game as it was
//   a letter         a click on the button whose label starts with it, where only one does
//
// Where the focus starts: the first radio circle in the options phase, the first hole of each
// new line, the button the pointer starts on in a dialog, "play again" on the end display;
// once a dialog has gone, back on the target that opened it. A key with no meaning on the
// screen shown does nothing. The program sees only the mouse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aids/places.h"
#include "platform/keyboard.h"

namespace kelvora::aids {

struct Target {
  enum class Kind { hole, palette, radio, button, dialog_button };
  Kind kind = Kind::hole;
  int index = 0;  // from 0; a button's is its places::PanelButtonIndex
  bool operator==(const Target&) const = default;
};

// A target on the screen shown: where a click hits it, and its label if it has one.
struct TargetPlace {
  Target target;
  places::Point at;
  std::string_view label;
};

// The targets of the screen shown, in the order Tab visits them.
std::vector<TargetPlace> targets(const Context& c);
// A target's name as the rig's dump gives it: a button's as the dump names it, "palette N",
// "hole N", a radio circle's, "dialog N", with N from 1.
std::string target_name(const Context& c, const Target& target);

class KeyPlay {
 public:
  // What a key makes of the pointer: a motion, a left click where it is then, and where the
  // pointer goes back after the click.
  struct Action {
    std::optional<places::Point> move_to;
    bool click = false;
    std::optional<places::Point> back_to;
  };

  // Follows the screen shown, so that the focus starts where it should. Called at every
  // press query; calling it again on the same screen changes nothing.
  void follow(const Context& c);
  // The answer to a key, with the pointer at `pointer`.
  Action key(platform::Key key, const Context& c, places::Point pointer);
  // The target under the focus on the screen shown; nothing when no screen waits for clicks.
  std::optional<Target> focus(const Context& c);

 private:
  // What tells one screen from another for the focus: a new line, another dialog box.
  struct Seen {
    places::Screen screen = places::Screen::none;
    int line = 0;
    int dialog_left = 0, dialog_top = 0;
    bool operator==(const Seen&) const = default;
  };
  struct BeforeDialog {
    Seen seen;
    std::optional<Target> focus;
  };

  static Seen seen_of(const Context& c);
  static std::optional<Target> start_of(const Context& c);
  void focus_on(const Target& target);
  Action click_on(const TargetPlace& place);

  Seen seen_;
  std::optional<Target> focus_;
  std::optional<BeforeDialog> before_dialog_;
  std::optional<Target> opener_;  // the target the last key clicked, until the screen changes
  int last_hole_ = 0;
};

}  // namespace kelvora::aids
