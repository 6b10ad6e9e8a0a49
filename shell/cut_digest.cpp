// The cut's digest: 64-bit FNV-1a over the framebuffer and over the game state's fields.
#include "shell/cut_digest.h"

#include <cstdint>
#include <cstdio>

namespace kelvora {

namespace {

// Turns a graphics screen and a game state into two 64-bit hashes written as text. cut_digest
// hashes the live context at once, while CutPoint::take only copies pixels and state and leaves
// the hashing to digest; both paths end in digest_of, so equal screens and states give equal text.
// The order of fields and bytes shapes the result, so changing it makes digests kept earlier stop
// matching.
class Fnv1a {
 public:
  void add(std::uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3u;
  }
  void add16(std::int16_t value) {
    // Low byte first, whatever the machine's own byte order: 258 adds 0x02, then 0x01.
    add(static_cast<std::uint8_t>(value & 0xFF));
    add(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  template <std::size_t N>
  void add16(const std::array<std::int16_t, N>& values) {
    for (std::int16_t v : values) add16(v);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string digest_of(const std::uint8_t* pixels, std::size_t size, const GameState& s) {
  Fnv1a screen;
  for (std::size_t i = 0; i < size; ++i) screen.add(pixels[i]);
  Fnv1a state;
  // A field added to GameState must be added here too, or two states differing only in it share a
  // digest.
  for (std::int16_t v :
       {s.line_count, s.column_count, s.color_count, s.unique_impossible, s.talvorn_rating,
        s.multiple_colors, s.current_line, s.solved, s.end_requested, s.selected_color,
        s.selected_index, s.column_index, s.rating_slot})
    state.add16(v);
  state.add16(s.palette);
  state.add16(s.secret);
  state.add16(s.guess);
  return "screen " + hex(screen.value()) + " state " + hex(state.value());
}

std::size_t pixel_count(const platform::Frame& frame) {
  return static_cast<std::size_t>(frame.width) * frame.height;
}

}  // namespace

std::string cut_digest(const Context& c) {
  const platform::Frame frame = c.gr.frame();
  return digest_of(frame.pixels, pixel_count(frame), c.state);
}

void CutPoint::take(const Context& c) {
  const platform::Frame frame = c.gr.frame();
  // Copying the pixels keeps digest() independent of later drawing.
  pixels_.assign(frame.pixels, frame.pixels + pixel_count(frame));
  state_ = c.state;
  taken_ = true;
}

std::string CutPoint::digest() const {
  return taken_ ? digest_of(pixels_.data(), pixels_.size(), state_) : "";
}

}  // namespace kelvora
