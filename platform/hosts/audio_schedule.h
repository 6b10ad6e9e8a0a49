// AudioSchedule: turns the speaker's time-stamped tone changes into samples. Each change is
// placed at a sample frame through an anchor (a time stamp and the frame it maps to), so the
// spacing of the changes in the output is exactly the spacing of their stamps, whenever the
// program's calls and the audio callback happen to run. Free of any toolkit so that every host
// that renders its own samples can use it.
//
// Not thread-safe: a host that renders on an audio thread guards both sides with one lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace kelvora::platform {

class AudioSchedule {
 public:
  // The square wave's peak: -12 dBFS of a 16-bit sample, 32767 * 10^(-12/20).
  static constexpr std::int16_t kPeak = 8231;

  // `latency` is how far behind the frames already rendered a freshly anchored stamp lands:
  // it must cover how far the program may fall behind its own stamps.
  AudioSchedule(int sample_rate, Micros latency);

  // From `at` on, a two-sided square wave of `hz` (0 or less: silence) whose phase starts at
  // that moment. Stamps are expected in order; one earlier than the last is moved up to it.
  void set_tone(Micros at, double hz);

  // The next `count` mono samples.
  void render(std::int16_t* out, std::size_t count);

  // Whether a change is still waiting to be rendered.
  bool pending() const { return size_ > 0; }
  std::int64_t frames_rendered() const { return rendered_; }
  int sample_rate() const { return rate_; }

 private:
  struct Change {
    std::int64_t frame;
    double hz;
  };
  // Enough for every change that can be in flight within the latency; when full, a new change
  // replaces the newest queued one.
  static constexpr std::size_t kCapacity = 1024;

  std::int64_t frame_of(Micros at) const;
  bool silent_for_a_second() const;
  Change& back() { return queue_[(head_ + size_ - 1) % kCapacity]; }
  void fill(std::int16_t* out, std::size_t count);

  int rate_;
  std::int64_t latency_frames_;
  bool anchored_ = false;
  Micros anchor_time_ = 0;
  std::int64_t anchor_frame_ = 0;

  std::array<Change, kCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;

  std::int64_t rendered_ = 0;    // the next frame to render
  double hz_ = 0.0;              // the tone being rendered
  std::int64_t tone_start_ = 0;  // the frame where it started, for its phase
};

}  // namespace kelvora::platform
