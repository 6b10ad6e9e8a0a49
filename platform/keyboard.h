// The PC's keyboard during graphics: the keys a host hands in, queued in the order they came
// until the program's aids (through AidsHook) take them; like a keyboard's buffer it holds a
// few dozen, and a key that comes when it is full is lost. The console's line on the text
// screen takes its keys through ConsoleInput instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvora::platform {

// A key as the keys table names it. Digits and letters are their ASCII characters ('0'..'9',
// lower-case 'a'..'z'); the rest have codes of their own. F1..F3 are the hosts' own keys and
// never reach the program; F5 is the speed of a recording played in the window.
enum class Key : std::uint16_t {
  backspace = '\b',
  tab = '\t',
  enter = '\r',
  escape = 27,
  space = ' ',
  shift_tab = 256,
  left,
  right,
  up,
  down,
  f1,
  f2,
  f3,
  f5,
};

inline constexpr Key digit_key(int digit) {
  return static_cast<Key>('0' + digit);
}
inline constexpr Key letter_key(char lower) {
  return static_cast<Key>(lower);
}
// The digit 0..9 of a digit key, or -1.
inline constexpr int digit_of(Key key) {
  const int code = static_cast<int>(key);
  return code >= '0' && code <= '9' ? code - '0' : -1;
}
// The lower-case letter of a letter key, or 0.
inline constexpr char letter_of(Key key) {
  const int code = static_cast<int>(key);
  return code >= 'a' && code <= 'z' ? static_cast<char>(code) : '\0';
}

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 64;

  void pressed(Key key) {
    if (count_ == kCapacity) return;
    keys_[(first_ + count_++) % kCapacity] = key;
  }
  std::optional<Key> take() {
    if (count_ == 0) return std::nullopt;
    const Key key = keys_[first_];
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return key;
  }
  bool empty() const { return count_ == 0; }

 private:
  std::array<Key, kCapacity> keys_{};
  std::size_t first_ = 0, count_ = 0;
};

}  // namespace kelvora::platform
