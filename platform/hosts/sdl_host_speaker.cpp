// The desktop host's speaker: opening the sound device, handing it tone changes under its
// lock, and letting the last ones play out at the end.
#include "platform/hosts/sdl_host_speaker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/os/os.h"
#include "platform/speaker_timing.h"

namespace kelvora::platform {

namespace {

constexpr int kSampleRate = 48'000;
constexpr int kAudioBufferFrames = 512;    // about 11 ms per callback
constexpr Micros kDrainLimit = 1'000'000;  // how long the end waits for queued tones
// How long the device goes on after the last silence began before it rests: past the latency,
// with the silence played out whole.
constexpr Micros kRestAfter = kToneLatency + 1'200'000;

void SDLCALL render_audio(void* schedule, Uint8* stream, int bytes) {
  static_cast<AudioSchedule*>(schedule)->render(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(bytes) / 2);
}

}  // namespace

SdlSpeaker::SdlSpeaker(bool enabled, SpeakerModel model) : model_(model) {
  if (!enabled) return;
  {
    os::QuietStandardError quiet;
    if (subsystem_.emplace(SDL_INIT_AUDIO).started()) open_device();
  }
  if (device_ != 0) return;
  std::string reason = "Sound is off: " + std::string(SDL_GetError()) + "\n";
  std::fputs(reason.c_str(), stderr);
  std::fflush(stderr);
  schedule_.reset();
  subsystem_.reset();
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ == 0) return;
  drain();
  stop();
}

// A fresh schedule with the device: a tone after it anchors afresh, a latency on.
void SdlSpeaker::open_device() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferFrames;
  wanted.callback = render_audio;
  wanted.userdata = &schedule_.emplace(kSampleRate, kToneLatency, model_);
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return;
  // The device starts paused: the schedule learns the real rate before the first callback,
  // in the same place the callback was given.
  schedule_.emplace(obtained.freq, kToneLatency, model_);
  buffer_ms_ = obtained.samples * 1000 / std::max(obtained.freq, 1) + 1;
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::stop() {
  resting_ = false;
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlSpeaker::set_tone(Micros at, double hz) {
  if (resting_) {
    if (hz <= 0) return;  // silent already
    resting_ = false;
    os::QuietStandardError quiet;
    open_device();
  }
  if (device_ == 0) return;
  tone_set_ = true;
  last_hz_ = hz;
  last_stamp_ = at;
  SDL_LockAudioDevice(device_);
  schedule_->set_tone(at, hz);
  SDL_UnlockAudioDevice(device_);
}

// A paused device still wakes its thread to hand out silence, so a resting one is closed.
std::optional<Micros> SdlSpeaker::rest(Micros now) {
  if (device_ == 0) return std::nullopt;
  if (last_hz_ > 0) return now + kRestAfter;
  if (now < last_stamp_ + kRestAfter) return last_stamp_ + kRestAfter;
  SDL_LockAudioDevice(device_);
  bool pending = schedule_->pending();
  SDL_UnlockAudioDevice(device_);
  if (pending) return now + kRestAfter;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  resting_ = true;
  return std::nullopt;
}

// Waits until the last change is rendered, then for the buffers still on their way to the
// speaker.
void SdlSpeaker::drain() {
  if (!tone_set_) return;
  auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(kDrainLimit);
  while (std::chrono::steady_clock::now() < limit) {
    SDL_LockAudioDevice(device_);
    bool pending = schedule_->pending();
    SDL_UnlockAudioDevice(device_);
    if (!pending) break;
    SDL_Delay(5);
  }
  SDL_Delay(static_cast<Uint32>(2 * buffer_ms_));
}

}  // namespace kelvora::platform
