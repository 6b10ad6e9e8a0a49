// The dialog box on its own: which clicks choose a button, which beep, what it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "devices/dialog.h"
#include "devices/mouse.h"
#include "platform/font.h"
#include "platform/png/png_file.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

// Shows a dialog at (100, 100) over a pattern and returns its answer as the status.
test::RigRun answer(int buttons, const std::string& script, int* colour_after = nullptr,
                    platform::IndexedImage* before = nullptr) {
  return test::run_rig(script, [=](Context& c) {
    c.gr.registerbgidriver(platform::linked_egavga_driver);
    c.gr.registerbgifont(platform::linked_small_font);
    int driver = platform::DETECT, mode = 0;
    c.gr.initgraph(driver, mode, "");
    for (int y = 0; y < 480; y += 3) {
      c.gr.setcolor(y % 16);
      c.gr.line(0, y, 639, y);
    }
    mouse_reset(c.pc);
    mouse_show(c.pc);
    c.gr.setcolor(5);
    if (before) *before = platform::image_of(c.gr.frame());
    int result = show_dialog(c.pc, c.open_dialog, 100, 100, buttons, "line one", "line two", "yes",
                             "no", 8, 56, 56);
    if (colour_after) *colour_after = c.gr.getcolor();
    return result;
  });
}

int beeps(const test::RigRun& run) {
  return static_cast<int>(run.tones.size()) / 14;
}

TEST(Dialog, ClicksThatChooseAndClicksThatBeep) {
  struct Case {
    int buttons;
    const char* clicks;
    int result, beeps;
  };
  const Case cases[] = {
      {2, "click 150 172\n", 1, 0},                          // first button
      {2, "click 250 172\n", 0, 0},                          // second button
      {2, "press\nrelease\n", 0, 0},                         // the pointer starts on the second
      {1, "press\nrelease\n", 1, 0},                         // ... or on the only one
      {1, "click 250 172\nwait 50\nclick 200 172\n", 1, 1},  // no second button
      {2, "click 120 172\nwait 50\nclick 121 172\n", 1, 1},  // x on the left edge
      {2, "click 150 160\nwait 50\nclick 150 161\n", 1, 1},  // y on the top edge
      {2, "click 150 185\nwait 50\nclick 150 184\n", 1, 1},  // y on the bottom edge
      {2, "click 180 172\nwait 50\nclick 10 10\nwait 50\nclick 179 172\n", 1, 2},
  };
  for (const Case& k : cases) {
    test::RigRun run = answer(k.buttons, k.clicks);
    EXPECT_EQ(run.status, k.result) << k.clicks;
    EXPECT_EQ(beeps(run), k.beeps) << k.clicks;
  }
}

TEST(Dialog, PutsTheScreenBackAndLeavesColourZero) {
  int colour = -1;
  platform::IndexedImage before;
  test::RigRun run = answer(2, "click 250 172\n", &colour, &before);
  EXPECT_EQ(run.final_screen, before);
  EXPECT_EQ(colour, 0);
}

}  // namespace
}  // namespace kelvora
