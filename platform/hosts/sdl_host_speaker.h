// SdlSpeaker: the desktop host's speaker. It plays the emulated speaker's tone changes through
// the sound device, each at its time stamp to the sample, rendered by AudioSchedule on the
// toolkit's audio thread behind a small fixed latency.
//
// Depends on: SDL2 audio. Cannot: play anything without a sound device (the run goes on
// silent, with one line on standard error saying why).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/audio_schedule.h"
#include "platform/host.h"
#include "platform/hosts/sdl_host_owners.h"

namespace kelvora::platform {

class SdlSpeaker {
 public:
  SdlSpeaker();
  // Lets the queued tones play out first, for a bounded time.
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void set_tone(Micros at, double hz);
  // Silence at once: what is queued is dropped and the device closed.
  void stop();

 private:
  void drain();

  std::optional<SdlSubsystem> subsystem_;
  std::optional<AudioSchedule> schedule_;  // the audio thread renders it while the device runs
  SDL_AudioDeviceID device_ = 0;
  int buffer_ms_ = 0;
  bool tone_set_ = false;
};

}  // namespace kelvora::platform
