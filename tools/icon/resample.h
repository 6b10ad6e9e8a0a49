// Resampling a 16-colour picture into a true-colour square of another size: each output
// pixel is the average, in linear light, of the source area it covers, so a reduction keeps
// the pegs round and an enlargement by a whole factor stays sharp.
#pragma once

#include "platform/png/png_file.h"

namespace kelvora::icon {

// `source` must be square.
platform::RgbImage resample(const platform::IndexedImage& source, int size);

}  // namespace kelvora::icon
