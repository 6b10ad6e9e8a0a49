// AudioSchedule: anchoring stamps to frames, queueing changes, drawing the square wave's
// edges as band-limited steps a little ahead of the frames handed out.
#include "platform/audio_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora::platform {

AudioSchedule::AudioSchedule(int sample_rate, Micros latency, SpeakerModel model)
    : rate_(sample_rate),
      latency_frames_(std::max<std::int64_t>(latency * sample_rate / 1'000'000, kLookahead)) {
  if (model == SpeakerModel::cone) cone_.emplace(sample_rate);
}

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
  return size_ == 0 && !sounding_ &&
         rendered_ - last_change_ >= rate_ * kFreshAnchorAfter / 1'000'000;
}

void AudioSchedule::set_tone(Micros at, double hz) {
  if (!anchored_ || silent_for_a_second()) {
    anchored_ = true;
    anchor_time_ = at;
    anchor_frame_ = rendered_ + latency_frames_;
  }
  std::int64_t frame = frame_of(at);
  if (frame < drawn_until_) {
    // Too late for its own frame: it is played at once, and the anchor moves with it so the
    // changes after it keep their spacing. A fresh anchor a whole latency ahead would leave a
    // gap of silence, or a stretched tone, inside the sound.
    anchor_frame_ += drawn_until_ - frame;
    frame = drawn_until_;
  }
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
  constexpr double kMax = std::numeric_limits<std::int16_t>::max();
  for (std::size_t i = 0; i < count; ++i) {
    draw_until(rendered_ + kLookahead);
    double& slot = window_[static_cast<std::size_t>(rendered_) % kWindow];
    const double sample = cone_ ? cone_->process(slot) : slot;
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(sample, -kMax, kMax)));
    slot = level_;  // the slot now holds the frame kWindow on, which no drawn edge reaches
    ++rendered_;
  }
}

void AudioSchedule::draw_until(std::int64_t limit) {
  for (;;) {
    double edge = next_edge();
    bool change = size_ > 0 && queue_[head_].frame < limit;
    // An edge that falls on a change still belongs to the tone before it.
    if (change && !(edge <= static_cast<double>(queue_[head_].frame))) {
      apply(queue_[head_]);
      head_ = (head_ + 1) % kCapacity;
      --size_;
    } else if (edge < static_cast<double>(limit)) {
      add_step(edge, high_ ? -2.0 * kPeak : 2.0 * kPeak);
      high_ = !high_;
      ++edges_done_;
    } else {
      break;
    }
  }
  drawn_until_ = std::max(drawn_until_, limit);
}

void AudioSchedule::apply(const Change& change) {
  last_change_ = change.frame;
  settled_ = change.frame + BandLimitedStep::kHalfWidth;
  if (change.hz <= 0.0) {
    if (sounding_) add_step(static_cast<double>(change.frame), high_ ? -kPeak : kPeak);
    sounding_ = false;
    return;
  }
  double cycles_per_frame = change.hz / rate_;
  if (!sounding_) {
    // A fresh wave, rising to the high level at its stamp.
    add_step(static_cast<double>(change.frame), kPeak);
    sounding_ = true;
    high_ = true;
    first_edge_ = 0.5;
  } else {
    // The same wave goes on: what is left of the current half-cycle, in cycles, is kept.
    double elapsed = static_cast<double>(change.frame - stretch_start_) * cycles_per_frame_;
    first_edge_ =
        std::clamp(first_edge_ + 0.5 * static_cast<double>(edges_done_) - elapsed, 0.0, 0.5);
  }
  stretch_start_ = change.frame;
  cycles_per_frame_ = cycles_per_frame;
  edges_done_ = 0;
}

double AudioSchedule::next_edge() const {
  if (!sounding_) return std::numeric_limits<double>::infinity();
  return static_cast<double>(stretch_start_) +
         (first_edge_ + 0.5 * static_cast<double>(edges_done_)) / cycles_per_frame_;
}

// Adds a step of `height` centred at frame `at` to every frame in the window; frames past it
// start from the new level.
void AudioSchedule::add_step(double at, double height) {
  for (std::size_t k = 0; k < kWindow; ++k) {
    std::int64_t frame = rendered_ + static_cast<std::int64_t>(k);
    window_[static_cast<std::size_t>(frame) % kWindow] +=
        height * BandLimitedStep::at(static_cast<double>(frame) - at);
  }
  level_ += height;
}

}  // namespace kelvora::platform
