// AudioSchedule: turns the speaker's time-stamped tone changes into samples. Each change is
// placed at a sample frame through an anchor (a time stamp and the frame it maps to), so the
// spacing of the changes in the output is exactly the spacing of their stamps, whenever the
// program's calls and the audio callback happen to run. Free of any toolkit so that every host
// that renders its own samples can use it.
//
// The wave is the speaker's square wave: while it sounds its phase runs on across every
// change of frequency, and only a tone after silence starts a fresh wave, on the high level.
// Every edge is drawn as a band-limited step centred on its exact time, so high tones bring
// no fold-over tones with them. With the cone model the wave then goes through the speaker's
// cone (speaker_cone.h); the square model hands it out as it is.
//
// Not thread-safe: a host that renders on an audio thread guards both sides with one lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/band_limited_step.h"
#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/speaker_cone.h"
#include "platform/speaker_timing.h"

namespace kelvora::platform {

class AudioSchedule {
 public:
  static constexpr std::int16_t kPeak = kSquarePeak;
  // How far ahead of the frames handed out the wave is drawn: a change must come at least
  // this far ahead of the output to land at its own frame.
  static constexpr int kLookahead = BandLimitedStep::kHalfWidth;

  // `latency` is how far behind the frames already rendered a freshly anchored stamp lands:
  // it must cover how far the program may fall behind its own stamps.
  AudioSchedule(int sample_rate, Micros latency, SpeakerModel model = SpeakerModel::square);

  // From `at` on, a square wave of `hz` (0 or less: silence). Stamps are expected in order;
  // one earlier than the last is moved up to it. A change that comes too late for its frame
  // is played at once, and the stamps after it keep their spacing from there.
  void set_tone(Micros at, double hz);

  // The next `count` mono samples.
  void render(std::int16_t* out, std::size_t count);

  // Whether a change is still waiting to be rendered, or the edge it made to be finished.
  bool pending() const { return size_ > 0 || rendered_ < settled_; }

 private:
  struct Change {
    std::int64_t frame;
    double hz;
  };
  // Enough for every change that can be in flight within the latency; when full, a new change
  // replaces the newest queued one.
  static constexpr std::size_t kCapacity = 1024;
  // The frames being drawn: every frame an edge can still reach, and one spare.
  static constexpr std::size_t kWindow = 2 * BandLimitedStep::kHalfWidth + 2;

  std::int64_t frame_of(Micros at) const;
  bool silent_for_a_second() const;
  Change& back() { return queue_[(head_ + size_ - 1) % kCapacity]; }

  // Draws every change and edge before frame `limit` into the window.
  void draw_until(std::int64_t limit);
  void apply(const Change& change);
  double next_edge() const;
  void add_step(double at, double height);

  int rate_;
  std::int64_t latency_frames_;
  bool anchored_ = false;
  Micros anchor_time_ = 0;
  std::int64_t anchor_frame_ = 0;

  std::array<Change, kCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;

  std::int64_t rendered_ = 0;             // the next frame to hand out
  std::int64_t drawn_until_ = 0;          // every change and edge before this frame is drawn
  std::int64_t last_change_ = 0;          // the frame of the last change drawn
  std::int64_t settled_ = 0;              // where the last change's step has fully risen
  std::array<double, kWindow> window_{};  // frames rendered_ .. rendered_ + kWindow - 1
  double level_ = 0.0;                    // the wave after every step drawn so far
  std::optional<ConeFilter> cone_;        // the cone model's filter; none for the square

  // The wave while it sounds: its edges fall at whole half-cycles of phase, counted in this
  // stretch from its start, where the first lies `first_edge_` cycles on.
  bool sounding_ = false;
  bool high_ = false;
  std::int64_t stretch_start_ = 0;
  double cycles_per_frame_ = 0.0;
  double first_edge_ = 0.0;
  std::int64_t edges_done_ = 0;
};

}  // namespace kelvora::platform
