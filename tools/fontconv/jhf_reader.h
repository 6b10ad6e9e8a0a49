// Reading Hershey fonts in the .jhf text format: one record per glyph, a 5-character glyph
// number, a 3-character vertex count, then the vertices as pairs of characters offset from
// 'R', the first pair being the left and right bearing and " R" lifting the pen. A record
// may continue over several physical lines; its vertex count says where it ends.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kelvora::fontconv {

struct JhfVertex {
  bool pen_up = false;
  int x = 0;
  int y = 0;
};

struct JhfGlyph {
  int left = 0;
  int right = 0;
  std::vector<JhfVertex> vertices;  // after the bearing pair
};

// Thrown for a file that cannot be read or does not follow the format; the message names
// the file and, where it applies, the line.
struct JhfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the first `count` glyphs of the file at `path`, in file order.
std::vector<JhfGlyph> read_jhf(const std::string& path, std::size_t count);

}  // namespace kelvora::fontconv
