// The mouse-driver model. The program reaches it the way it reached the interrupt: a function
// number and up to three values in, up to four values out. Hosts feed it real pointer motion
// and button changes.
#pragma once

#include <array>
#include <cstdint>

namespace kelvora::platform {

// The driver's functions, by the number passed in ax.
inline constexpr int kMouseReset = 0;
inline constexpr int kMouseShowCursor = 1;
inline constexpr int kMouseHideCursor = 2;
inline constexpr int kMouseSetPosition = 4;
inline constexpr int kMouseReadPress = 5;  // bx: the button, 0 left, 1 right, 2 middle

struct MouseRegs {
  int ax = 0;  // function number in; first result out
  int bx = 0;
  int cx = 0;
  int dx = 0;
};

// Told of every piece of input the driver is handed, as it is handed (a session's record).
class MouseInputObserver {
 public:
  virtual void moved(int x, int y) = 0;
  virtual void pressed(int button) = 0;  // MouseDriver::kLeft, kRight or kMiddle
  virtual void released(int button) = 0;
  virtual void released_all() = 0;

 protected:
  ~MouseInputObserver() = default;
};

class MouseDriver {
 public:
  static constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

  // The interrupt entry. Answers as the DOS driver does; values are 16-bit.
  MouseRegs call(const MouseRegs& in);

  // Host side.
  void set_present(bool present) { present_ = present; }
  void set_screen(int width, int height);
  void pointer_moved(int x, int y);            // real motion; clamped to the screen
  void button_changed(int button, bool down);  // kLeft, kRight or kMiddle, at the pointer
  void release_all();                          // focus lost or pointer cancelled
  // From now on every input handed in is told to `observer` too (nullptr: to none). Not owned.
  void set_observer(MouseInputObserver* observer) { observer_ = observer; }

  bool cursor_visible() const { return present_ && visibility_ == 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  int buttons_held() const { return held_; }
  // Changes whenever the cursor's visibility or position changes.
  std::uint64_t cursor_version() const { return cursor_version_; }
  // Changes whenever the host hands in input.
  std::uint64_t input_version() const { return input_version_; }

 private:
  struct PressRecord {
    int count = 0;
    int x = 0;
    int y = 0;
  };

  MouseRegs reset();
  void move_to(int x, int y);

  bool present_ = true;
  int width_ = 640;
  int height_ = 480;
  int visibility_ = -1;  // 0 shown; below 0 hidden, as deep as the hides outnumber the shows
  int x_ = 320;
  int y_ = 240;
  int held_ = 0;
  std::array<PressRecord, 3> presses_{};
  std::uint64_t cursor_version_ = 0;
  std::uint64_t input_version_ = 0;
  MouseInputObserver* observer_ = nullptr;
};

}  // namespace kelvora::platform
