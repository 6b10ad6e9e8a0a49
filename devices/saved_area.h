// A screen area saved with getimage and put back exactly with putimage, for drawings that
// must leave no trace when they go (the dialog box, the secret shown by "cheat").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace kelvora {

class SavedArea {
 public:
  SavedArea(platform::Graphics& gr, int left, int top, int right, int bottom)
      : gr_(gr), left_(left), top_(top), buffer_(gr.imagesize(left, top, right, bottom)) {
    gr_.getimage(left, top, right, bottom, buffer_.data());
  }
  void restore() { gr_.putimage(left_, top_, buffer_.data(), platform::COPY_PUT); }

 private:
  platform::Graphics& gr_;
  int left_;
  int top_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace kelvora
