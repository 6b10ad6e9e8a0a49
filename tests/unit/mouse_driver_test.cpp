// Tests of the mouse-driver model: reset, cursor nesting, set position, press counting and
// the held buttons, as the program reaches them through the interrupt entry.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora::platform {
namespace {

// Drives the mouse model from both of its sides. The host's side moves the pointer, changes
// buttons and sets the screen size; the program's side goes through numbered calls, here 0 reset,
// 1 show, 2 hide, 4 set position and 5 query presses. The fixture resets its driver before each
// test, and most tests feed host events and then read the registers that a query returns. A query
// uses up the press count of the button it asks about, so the order and number of queries matter.
constexpr int kLeft = MouseDriver::kLeft, kRight = MouseDriver::kRight,
              kMiddle = MouseDriver::kMiddle;

// The function number travels in the first register, and unused registers are passed as 0.
MouseRegs call(MouseDriver& m, int function, int bx = 0, int cx = 0, int dx = 0) {
  return m.call({function, bx, cx, dx});
}

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { call(m, 0); }
  // The argument is a button index (0 left, 1 right, 2 middle), not one of the button constants.
  // Asking clears that button's count, so a test that needs several registers keeps the result
  // instead of querying again.
  MouseRegs query(int button = 0) { return call(m, 5, button); }
  // Leaves the button released, so a query afterwards finds the press counted but nothing held.
  void click(int button) { m.button_changed(button, true), m.button_changed(button, false); }

  MouseDriver m;
};

TEST_F(MouseDriverTest, ResetAnswersWhetherAPointingDeviceIsThere) {
  MouseDriver present;
  MouseRegs out = call(present, 0);
  EXPECT_EQ(out.ax, -1);
  EXPECT_EQ(out.bx, 2);
  EXPECT_FALSE(present.cursor_visible());  // the cursor starts hidden
  // No screen size was set on this driver, so 320, 240 is the centre of its initial 640 x 480.
  EXPECT_EQ(present.x(), 320);
  EXPECT_EQ(present.y(), 240);

  MouseDriver absent;
  absent.set_present(false);
  EXPECT_EQ(call(absent, 0).ax, 0);
  // Without a device even a show call must leave the cursor hidden.
  call(absent, 1);
  EXPECT_FALSE(absent.cursor_visible());
}

TEST_F(MouseDriverTest, ResetCentresOnTheScreenAndForgetsPresses) {
  m.set_screen(640, 350);
  // An off-centre pointer, a counted press and a shown cursor give the second reset something to
  // undo in each check below.
  m.pointer_moved(10, 10);
  click(kLeft);
  call(m, 1);
  call(m, 0);
  EXPECT_EQ(m.x(), 320);
  EXPECT_EQ(m.y(), 175);
  EXPECT_FALSE(m.cursor_visible());
  EXPECT_EQ(query().bx, 0);
}

TEST_F(MouseDriverTest, ShowAndHideNestAsTheDosDriverDoes) {
  struct Case {
    std::string calls;  // '1' show, '2' hide, after a reset
    bool visible;
  };
  // The results follow a depth that starts at -1, goes down with each hide and up with each show
  // but not above 0, and shows the cursor at 0. "112" goes 0, 0, -1 and ends hidden, as the second
  // show adds nothing; "1221" goes 0, -1, -2, -1 and needs one more show.
  for (const Case& c :
       {Case{"", false}, Case{"1", true}, Case{"11", true}, Case{"112", false}, Case{"12", false},
        Case{"121", true}, Case{"2", false}, Case{"21", false}, Case{"211", true},
        Case{"1221", false}, Case{"12211", true}, Case{"222111", false}, Case{"2221111", true}}) {
    // The depth carries over from call to call, so each sequence has to start from a reset.
    call(m, 0);
    for (char f : c.calls) call(m, f - '0');
    EXPECT_EQ(m.cursor_visible(), c.visible) << c.calls;
  }
}

TEST_F(MouseDriverTest, CursorVersionChangesWithVisibilityAndPosition) {
  std::uint64_t v = m.cursor_version();
  call(m, 1);
  EXPECT_NE(m.cursor_version(), v);
  v = m.cursor_version();
  call(m, 1);  // already shown: nothing changes
  EXPECT_EQ(m.cursor_version(), v);
  m.pointer_moved(5, 6);
  EXPECT_NE(m.cursor_version(), v);
  v = m.cursor_version();
  m.pointer_moved(5, 6);
  EXPECT_EQ(m.cursor_version(), v);
  call(m, 2);
  EXPECT_NE(m.cursor_version(), v);
  v = m.cursor_version();
  // The cursor was hidden just above, so a new position changes the version even while nothing is
  // shown.
  call(m, 4, 0, 100, 200);
  EXPECT_NE(m.cursor_version(), v);
}

TEST_F(MouseDriverTest, PositionsAreClampedToTheScreen) {
  struct Case {
    int x, y, want_x, want_y;
  };
  m.set_screen(640, 350);
  // The last valid position is one less than the size, so 700, 400 becomes 639, 349. Host moves
  // and the set position call must clamp alike.
  for (Case c : {Case{-5, -5, 0, 0}, Case{700, 400, 639, 349}, Case{639, 349, 639, 349},
                 Case{100, 200, 100, 200}}) {
    m.pointer_moved(c.x, c.y);
    EXPECT_EQ(m.x(), c.want_x);
    EXPECT_EQ(m.y(), c.want_y);
    call(m, 4, 0, c.x, c.y);
    EXPECT_EQ(m.x(), c.want_x);
    EXPECT_EQ(m.y(), c.want_y);
  }
  // Registers are 16-bit words: 65536 + 50 is 50, 0xFFFF is -1.
  call(m, 4, 0, 65536 + 50, 0xFFFF);
  EXPECT_EQ(m.x(), 50);
  // The -1 read from 0xFFFF is then clamped to the top row.
  EXPECT_EQ(m.y(), 0);
  // A smaller screen pulls the pointer in.
  m.pointer_moved(600, 340);
  // Changing the size clamps at once, without waiting for a move: 600, 340 becomes 319, 199.
  m.set_screen(320, 200);
  EXPECT_EQ(m.x(), 319);
  EXPECT_EQ(m.y(), 199);
}

TEST_F(MouseDriverTest, PressesCountAtASetPositionUntilThePointerMoves) {
  m.pointer_moved(10, 20);
  // The program's position replaces the host's for later presses, until the host reports a move.
  call(m, 4, 0, 300, 150);
  click(kLeft);
  MouseRegs out = query();
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 300);
  EXPECT_EQ(out.dx, 150);
  m.pointer_moved(40, 50);
  click(kLeft);
  out = query();
  EXPECT_EQ(out.cx, 40);
  EXPECT_EQ(out.dx, 50);
}

TEST_F(MouseDriverTest, QueryGivesHeldButtonsPressCountAndLastPressPosition) {
  m.pointer_moved(100, 110);
  m.button_changed(kLeft, true);
  MouseRegs out = query();
  EXPECT_EQ(out.ax, kLeft);
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 100);
  EXPECT_EQ(out.dx, 110);
  // The count restarts; the position of the last press stays.
  m.pointer_moved(200, 210);
  out = query();
  // Held state and count are separate: the button still shows as down although its press was
  // already used up.
  EXPECT_EQ(out.ax, kLeft);
  EXPECT_EQ(out.bx, 0);
  EXPECT_EQ(out.cx, 100);
  EXPECT_EQ(out.dx, 110);
  m.button_changed(kLeft, false);
  EXPECT_EQ(query().ax, 0);
}

TEST_F(MouseDriverTest, TwoQuickPressesAnswerOneQueryWithTheSecondPosition) {
  m.pointer_moved(10, 10);
  click(kLeft);
  m.pointer_moved(30, 40);
  click(kLeft);
  MouseRegs out = query();
  EXPECT_EQ(out.ax, 0);
  // Both presses are counted, but only the position of the later one is kept.
  EXPECT_EQ(out.bx, 2);
  EXPECT_EQ(out.cx, 30);
  EXPECT_EQ(out.dx, 40);
  EXPECT_EQ(query().bx, 0);
}

TEST_F(MouseDriverTest, OtherButtonsAreHeldButNeverCountedAsLeft) {
  struct Case {
    int button, index;
  };
  for (Case c : {Case{kRight, 1}, Case{kMiddle, 2}}) {
    call(m, 0);
    m.pointer_moved(70, 80);
    m.button_changed(c.button, true);
    MouseRegs left = query(0);
    // ax reports all held buttons whichever one is asked about, while bx counts only the button
    // asked about.
    EXPECT_EQ(left.ax, c.button);
    EXPECT_EQ(left.bx, 0);
    MouseRegs own = query(c.index);
    EXPECT_EQ(own.bx, 1);
    EXPECT_EQ(own.cx, 70);
    EXPECT_EQ(own.dx, 80);
    m.button_changed(kLeft, true);
    EXPECT_EQ(query(0).ax, c.button | kLeft);
    // The next round expects ax to be exactly its own button, so none may still be held.
    m.release_all();
  }
}

TEST_F(MouseDriverTest, APressWhileHeldIsNotANewPress) {
  m.button_changed(kLeft, true);
  m.button_changed(kLeft, true);
  EXPECT_EQ(query().bx, 1);
}

TEST_F(MouseDriverTest, FocusLossReleasesEveryButton) {
  m.button_changed(kLeft, true);
  m.button_changed(kRight, true);
  m.button_changed(kMiddle, true);
  EXPECT_EQ(query().ax, kLeft | kRight | kMiddle);
  m.release_all();
  EXPECT_EQ(query().ax, 0);
  // The next press after coming back counts again.
  m.button_changed(kLeft, true);
  // The count is 1 and not 2 because the queries above already used up the first left press.
  EXPECT_EQ(query().bx, 1);
}

TEST_F(MouseDriverTest, UnknownButtonsAreIgnored) {
  // None of these values is a single button, so they may change neither the held buttons nor a
  // count.
  for (int button : {0, 3, 8, -1}) {
    m.button_changed(button, true);
    EXPECT_EQ(query().ax, 0) << button;
    EXPECT_EQ(query(2).bx, 0) << button;
  }
}

}  // namespace
}  // namespace kelvora::platform
