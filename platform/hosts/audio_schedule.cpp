// AudioSchedule: anchoring stamps to frames, queueing changes, rendering the square wave.
#include "platform/hosts/audio_schedule.h"

#include <algorithm>
#include <cmath>

namespace kelvora::platform {

AudioSchedule::AudioSchedule(int sample_rate, Micros latency)
    : rate_(sample_rate), latency_frames_(latency * sample_rate / 1'000'000) {}

std::int64_t AudioSchedule::frame_of(Micros at) const {
  Micros since = at - anchor_time_;
  // Rounded to the nearest frame, for stamps on either side of the anchor.
  std::int64_t scaled = since * rate_;
  std::int64_t offset =
      scaled >= 0 ? (scaled + 500'000) / 1'000'000 : -((-scaled + 500'000) / 1'000'000);
  return anchor_frame_ + offset;
}

// After a second of silence nothing queued depends on the anchor any more: the next stamp
// may anchor afresh, which keeps the latency from creeping as the sound clock drifts against
// the host's clock.
bool AudioSchedule::silent_for_a_second() const {
  return size_ == 0 && hz_ <= 0.0 && rendered_ - tone_start_ >= rate_;
}

void AudioSchedule::set_tone(Micros at, double hz) {
  if (!anchored_ || silent_for_a_second() || frame_of(at) < rendered_) {
    anchored_ = true;
    anchor_time_ = at;
    anchor_frame_ = rendered_ + latency_frames_;
  }
  std::int64_t frame = frame_of(at);
  if (size_ > 0 && frame <= back().frame) {
    back().hz = hz;
    return;
  }
  if (size_ == kCapacity) {
    back() = {frame, hz};
    return;
  }
  queue_[(head_ + size_) % kCapacity] = {frame, hz};
  ++size_;
}

void AudioSchedule::render(std::int16_t* out, std::size_t count) {
  std::int64_t end = rendered_ + static_cast<std::int64_t>(count);
  while (rendered_ < end) {
    while (size_ > 0 && queue_[head_].frame <= rendered_) {
      hz_ = queue_[head_].hz;
      tone_start_ = queue_[head_].frame;
      head_ = (head_ + 1) % kCapacity;
      --size_;
    }
    std::int64_t run_end = size_ > 0 ? std::min(end, queue_[head_].frame) : end;
    auto run = static_cast<std::size_t>(run_end - rendered_);
    fill(out, run);
    out += run;
    rendered_ = run_end;
  }
}

// Samples of the current tone from frame rendered_ on. The phase is computed from the frame
// count since the tone started, so it never accumulates rounding.
void AudioSchedule::fill(std::int16_t* out, std::size_t count) {
  if (hz_ <= 0.0) {
    std::fill(out, out + count, std::int16_t{0});
    return;
  }
  double cycles_per_frame = hz_ / rate_;
  std::int64_t n = rendered_ - tone_start_;
  for (std::size_t i = 0; i < count; ++i, ++n) {
    double phase = static_cast<double>(n) * cycles_per_frame;
    out[i] = phase - std::floor(phase) < 0.5 ? kPeak : static_cast<std::int16_t>(-kPeak);
  }
}

}  // namespace kelvora::platform
