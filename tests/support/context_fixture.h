// A fresh emulated PC on a FakeHost with the fonts registered and graphics started, and a Context
// over it, for tests of the program's routines.
#pragma once

#include "platform/font.h"
#include "platform/pc.h"
#include "records/context.h"
#include "screen/layout.h"
#include "tests/support/fake_host.h"

namespace kelvora::test {

struct ContextFixture {
  // height 480 or 350; settings as given, then the layout is computed.
  explicit ContextFixture(int height = 480, int lines = 12, int columns = 5, int colors = 8)
      : pc(host), c(pc) {
    host.pointing_device = true;
    c.gr.registerbgidriver(platform::linked_egavga_driver);
    c.gr.registerbgifont(platform::linked_triplex_font);
    c.gr.registerbgifont(platform::linked_small_font);
    int driver = height == 350 ? platform::EGA : platform::DETECT;
    int mode = height == 350 ? platform::EGAHI : 0;
    c.gr.initgraph(driver, mode, "");
    c.state.line_count = static_cast<std::int16_t>(lines);
    c.state.column_count = static_cast<std::int16_t>(columns);
    c.state.color_count = static_cast<std::int16_t>(colors);
    compute_layout(c);
  }

  FakeHost host;
  platform::Pc pc;
  Context c;
};

}  // namespace kelvora::test
