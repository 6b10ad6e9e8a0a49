// The keyboard focus and the clicks the keys make.
#include "aids/key_play.h"

#include <algorithm>
#include <cctype>

namespace kelvora::aids {

namespace {

using places::Point;
using places::Screen;
using platform::Key;
using Kind = Target::Kind;

// The panel buttons a game's line answers, in reading order; "start game" does nothing then.
constexpr places::PanelButtonIndex kLineButtons[] = {
    places::kLineComplete, places::kEraseLine, places::kNewGame, places::kEndGame, places::kCheat};

// The target keeps the button's PanelButtonIndex, not its position in `out`, so KeyPlay::key can
// look up "line complete" or "start game" whatever stands before it.
void add_button(std::vector<TargetPlace>& out, const Layout& l, places::PanelButtonIndex index) {
  const places::PanelButton b = places::panel_buttons(l)[index];
  out.push_back({{Kind::button, index}, b.centre(), b.label});
}

// The dialog button the pointer starts on.
int dialog_start(const OpenDialog& open) {
  const std::vector<places::DialogButton> buttons = places::dialog_buttons(open);
  // A pointer inside none of the outlines, or exactly on an edge, falls through to the first
  // button.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].outline.strictly_inside(open.layout.pointer_x, open.layout.pointer_y))
      return static_cast<int>(i);
  return 0;
}

// Kind and index must both match. The -1 for a target that is not on the screen shown is what lets
// callers turn a stale focus or a step past the end into "nothing".
int index_of(const std::vector<TargetPlace>& places, const Target& target) {
  for (std::size_t i = 0; i < places.size(); ++i)
    if (places[i].target == target) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The order built here is relied on beyond Tab: KeyPlay::focus falls back on the first entry, and
// Escape clicks the last one of a dialog. Radio circles, holes and discs get an empty label, so a
// letter key cannot match them.
std::vector<TargetPlace> targets(const Context& c) {
  std::vector<TargetPlace> out;
  switch (places::screen_shown(c)) {
    case Screen::options_phase: {
      int i = 0;
      for (const places::RadioCircle& r : places::radio_circles(c))
        out.push_back({{Kind::radio, i++}, r.circle.centre, {}});
      add_button(out, c.layout, places::kStartGame);
      break;
    }
    case Screen::line: {
      int i = 0;
      for (const places::Peg& hole : places::current_holes(c))
        out.push_back({{Kind::hole, i++}, hole.centre, {}});
      i = 0;
      for (const places::PaletteDisc& disc : places::palette_discs(c))
        out.push_back({{Kind::palette, i++}, disc.peg.centre, {}});
      for (places::PanelButtonIndex b : kLineButtons) add_button(out, c.layout, b);
      break;
    }
    case Screen::dialog: {
      int i = 0;
      for (const places::DialogButton& b : places::dialog_buttons(*c.open_dialog))
        out.push_back({{Kind::dialog_button, i++}, b.centre(), b.label});
      break;
    }
    case Screen::end_display:
      add_button(out, c.layout, places::kPlayAgain);
      add_button(out, c.layout, places::kExit);
      break;
    case Screen::none:
      break;
  }
  return out;
}

// Numbers count from 1, so the hole with index 0 is "hole 1". Radio and button names are looked up
// by index without a bounds check, so the target must be one that targets() can give.
std::string target_name(const Context& c, const Target& target) {
  const std::string number = std::to_string(target.index + 1);
  switch (target.kind) {
    case Kind::hole:
      return "hole " + number;
    case Kind::palette:
      return "palette " + number;
    case Kind::radio:
      return std::string(places::radio_circles(c)[static_cast<std::size_t>(target.index)].name);
    case Kind::button:
      return std::string(
          places::panel_buttons(c.layout)[static_cast<std::size_t>(target.index)].name);
    case Kind::dialog_button:
      return "dialog " + number;
  }
  return {};
}

// A dialog is told from another by the top left corner of its box, and the corner stays 0, 0 while
// none is open. The current line is part of the value, so moving to another line counts as a new
// screen.
KeyPlay::Seen KeyPlay::seen_of(const Context& c) {
  Seen seen{places::screen_shown(c), c.state.current_line, 0, 0};
  if (c.open_dialog) {
    seen.dialog_left = c.open_dialog->layout.box.left();
    seen.dialog_top = c.open_dialog->layout.box.top();
  }
  return seen;
}

std::optional<Target> KeyPlay::start_of(const Context& c) {
  switch (places::screen_shown(c)) {
    case Screen::options_phase:
      return Target{Kind::radio, 0};
    case Screen::line:
      return Target{Kind::hole, 0};
    case Screen::dialog:
      return Target{Kind::dialog_button, dialog_start(*c.open_dialog)};
    case Screen::end_display:
      return Target{Kind::button, places::kPlayAgain};
    case Screen::none:
      break;
  }
  return std::nullopt;
}

void KeyPlay::follow(const Context& c) {
  const Seen now = seen_of(c);
  // Between the screens that wait for clicks (a tune, a pause) the focus stays as it was.
  if (now.screen == Screen::none || now == seen_) return;
  if (now.screen == Screen::dialog) {
    // Only the step from another screen into a dialog is remembered. A second box straight after
    // the first leaves the record alone, so the focus still returns to the screen beneath both.
    // The opener is preferred to the focus because Return and letter keys click a target without
    // moving the focus there.
    if (seen_.screen != Screen::dialog)
      before_dialog_ = BeforeDialog{seen_, opener_ ? opener_ : focus_};
    focus_ = start_of(c);
  } else if (before_dialog_ && before_dialog_->seen == now) {
    focus_ = before_dialog_->focus;
  } else {
    focus_ = start_of(c);
    if (now.screen == Screen::line) last_hole_ = 0;
  }
  // This comes after the comparison above, which needs the record, and spares it while a dialog is
  // still open.
  if (now.screen != Screen::dialog) before_dialog_.reset();
  opener_.reset();
  seen_ = now;
}

std::optional<Target> KeyPlay::focus(const Context& c) {
  follow(c);
  if (places::screen_shown(c) == Screen::none) return std::nullopt;
  const std::vector<TargetPlace> shown = targets(c);
  // The stored focus may name a target that the screen no longer has. The first target then stands
  // in for it, without being stored.
  if (focus_ && index_of(shown, *focus_) >= 0) return focus_;
  return shown.empty() ? std::nullopt : std::optional<Target>(shown.front().target);
}

void KeyPlay::focus_on(const Target& target) {
  focus_ = target;
  // Remembered so that Left or Right can come back to this hole after Tab has taken the focus
  // elsewhere.
  if (target.kind == Kind::hole) last_hole_ = target.index;
}

// The focus stays as it is and the pointer stays on the target, since no way back is given. The
// target is noted for follow(), in case the click opens a dialog.
KeyPlay::Action KeyPlay::click_on(const TargetPlace& place) {
  opener_ = place.target;
  return {place.at, true, std::nullopt};
}

KeyPlay::Action KeyPlay::key(Key key, const Context& c, Point pointer) {
  // focus() runs follow() first, so the list built next belongs to the same screen. What it
  // returns is in that list, hence `at` is not negative and `count` is not zero in the arithmetic
  // below.
  const std::optional<Target> focused = focus(c);
  if (!focused) return {};
  const std::vector<TargetPlace> shown = targets(c);
  const int count = static_cast<int>(shown.size());
  const int at = index_of(shown, *focused);
  const Screen screen = places::screen_shown(c);
  auto move_to = [&](int index) -> Action {
    focus_on(shown[static_cast<std::size_t>(index)].target);
    return {shown[static_cast<std::size_t>(index)].at, false, std::nullopt};
  };
  auto place_of = [&](const Target& target) -> const TargetPlace* {
    const int index = index_of(shown, target);
    return index < 0 ? nullptr : &shown[static_cast<std::size_t>(index)];
  };
  // A palette disc clicked, the pointer and the focus left where they were.
  auto pick = [&](int disc) -> Action {
    const TargetPlace* place = place_of({Kind::palette, disc});
    if (screen != Screen::line || place == nullptr) return {};
    return {place->at, true, pointer};
  };

  switch (key) {
    case Key::tab:
      return move_to((at + 1) % count);
    case Key::shift_tab:
      // Adding count - 1 instead of subtracting 1 keeps the left side from going negative: from
      // target 0 of 5, (0 + 4) % 5 is 4, the last one.
      return move_to((at + count - 1) % count);
    case Key::space:
      return click_on(shown[static_cast<std::size_t>(at)]);
    case Key::left:
    case Key::right: {
      if (screen != Screen::line) return {};
      int hole = last_hole_;
      // Only a focus already on a hole takes a step; from elsewhere the last hole itself is the
      // goal. Hole -1, or one past the end, is not found below, and the focus stays.
      if (focused->kind == Kind::hole) hole = focused->index + (key == Key::right ? 1 : -1);
      const int index = index_of(shown, {Kind::hole, hole});
      if (index < 0) return {};
      return move_to(index);
    }
    case Key::up:
    case Key::down: {
      const int offered = static_cast<int>(places::palette_discs(c).size());
      const GameState& s = c.state;
      // The selected index counts only if its palette entry still holds the selected colour.
      // Otherwise nothing is taken as selected, and Down begins at the first disc, Up at the last.
      const bool selected =
          s.selected_index >= 0 && s.selected_index < offered &&
          s.palette[static_cast<std::size_t>(s.selected_index)] == s.selected_color;
      if (!selected) return pick(key == Key::down ? 0 : offered - 1);
      // There is no wrapping: with 8 discs and index 7 selected, Down asks for disc 8, which
      // pick() does not find, so nothing is clicked.
      return pick(s.selected_index + (key == Key::down ? 1 : -1));
    }
    case Key::enter:
      switch (screen) {
        case Screen::line:
          // The pointer is used unchecked because targets() lists this button on each line screen,
          // as it does "start game" in the options phase. Both must stay listed there.
          return click_on(*place_of({Kind::button, places::kLineComplete}));
        case Screen::options_phase:
          return click_on(*place_of({Kind::button, places::kStartGame}));
        default:
          return click_on(shown[static_cast<std::size_t>(at)]);
      }
    case Key::escape:
      if (screen != Screen::dialog) return {};
      return click_on(shown.back());
    default:
      break;
  }
  if (const int digit = platform::digit_of(key); digit >= 0)
    return pick(digit == 0 ? 9 : digit - 1);
  // A second label with the same first letter cancels the key, so the whole list has to be
  // searched before the click. The cast is needed because std::tolower is undefined for negative
  // char values.
  if (const char letter = platform::letter_of(key)) {
    const TargetPlace* only = nullptr;
    for (const TargetPlace& place : shown) {
      if (place.label.empty() ||
          std::tolower(static_cast<unsigned char>(place.label.front())) != letter)
        continue;
      if (only != nullptr) return {};
      only = &place;
    }
    if (only != nullptr) return click_on(*only);
  }
  return {};
}

}  // namespace kelvora::aids
