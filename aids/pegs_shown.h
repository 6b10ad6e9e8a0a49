// The pegs the screen shows, for the marks a host draws over them (platform/peg_marks.h):
// every place a peg can stand (places.h) whose pixels show one, read from the frame itself,
// so the marks follow whatever the screen shows (a line erased, the won and lost displays, the
// secret while "cheat" shows it). A place that an open dialog box covers, even in part, has no
// mark: the box lies over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/frame.h"
#include "records/context.h"

namespace kelvora::aids {

class PegsShown {
 public:
  // The pegs of `frame`, a frame of the graphics screen of `c`'s PC; none on the text screen.
  // Found again only when the frame's pixels may have changed.
  std::span<const platform::PegMark> of(const Context& c, const platform::Frame& frame);

 private:
  // Room for every place: the palette, 30 lines of 8, the secret's two rows.
  std::array<platform::PegMark, 10 + 30 * 8 + 2 * 8> pegs_;
  std::size_t count_ = 0;
  std::optional<std::uint64_t> version_;
  bool dialog_open_ = false;
};

}  // namespace kelvora::aids
