// The keys that play the game during graphics, by the names the rig's scripts use, and the
// keys table every host shows (the README and the manual page hold the same rows, which a test
// compares). F1..F3 are the hosts' own keys: a host handles them beside F11 and F12 and never
// hands them to the program.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace kelvora::platform {

struct KeyName {
  std::string_view name;
  Key key;
};

// The keys with names of their own; digits and letters are named by themselves.
inline constexpr std::array<KeyName, 14> kKeyNames = {{
    {"tab", Key::tab},
    {"shift+tab", Key::shift_tab},
    {"space", Key::space},
    {"return", Key::enter},
    {"escape", Key::escape},
    {"backspace", Key::backspace},
    {"left", Key::left},
    {"right", Key::right},
    {"up", Key::up},
    {"down", Key::down},
    {"f1", Key::f1},
    {"f2", Key::f2},
    {"f3", Key::f3},
    {"f5", Key::f5},  // the speed of a recording played in the window
}};

// The key a name stands for: one of kKeyNames, a digit or a lower-case letter.
constexpr std::optional<Key> key_named(std::string_view name) {
  for (const KeyName& k : kKeyNames)
    if (k.name == name) return k.key;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return digit_key(name[0] - '0');
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return letter_key(name[0]);
  return std::nullopt;
}

// Whether a host handles the key itself rather than hand it to the program.
constexpr bool host_key(Key key) {
  return key == Key::f1 || key == Key::f2 || key == Key::f3;
}

struct KeysTableRow {
  std::string_view keys;
  std::string_view effect;
};

// The keys table, row by row.
inline constexpr std::array<KeysTableRow, 11> kKeysTable = {{
    {"Tab, Shift+Tab", "focus the next or previous target of the screen"},
    {"Space", "click the target under the focus"},
    {"Left, Right", "focus the previous or next hole of the line (from elsewhere: the last one)"},
    {"Up, Down", "pick the previous or next colour"},
    {"1 ... 9, 0", "pick colour 1 ... 9, 0 the tenth"},
    {"Return", "line complete; start game; the focused button of a dialog or of the end"},
    {"Escape", "a dialog's no, cancel or ok"},
    {"letters",
     "the button whose label alone starts with it: l, n, c in a game, s before it, p, e at the "
     "end; y, n or g, c or i, o or o in a dialog"},
    {"F1", "show or hide these keys"},
    {"F2", "marks on the pegs, on or off"},
    {"F3", "speech, on or off"},
}};

}  // namespace kelvora::platform
