// SdlSpeaker: the desktop host's speaker. It plays the emulated speaker's tone changes through
// the sound device, each at its time stamp to the sample, rendered by AudioSchedule on the
// toolkit's audio thread behind a small fixed latency. After a long silence the device rests,
// closed, until the next tone.
//
// Depends on: SDL2 audio. Cannot: play anything without a sound device (the run goes on
// silent, with one line on standard error saying why).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/audio_schedule.h"
#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/hosts/sdl_host_owners.h"

namespace kelvora::platform {

class SdlSpeaker {
 public:
  // Silent from the start, without a word, when not `enabled`; `model` shapes the wave.
  explicit SdlSpeaker(bool enabled = true, SpeakerModel model = SpeakerModel::square);
  // Lets the queued tones play out first, for a bounded time.
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // A tone after rest opens the device again first; the tone is anchored afresh, a latency on,
  // and the changes after it keep their spacing.
  void set_tone(Micros at, double hz);
  // Lets the device rest (closed) once it has been silent for a while, so that nothing hands
  // out samples of silence while the game waits. Nothing when it rests already or has no
  // device; otherwise the time to ask again.
  std::optional<Micros> rest(Micros now);
  // Silence at once: what is queued is dropped and the device closed.
  void stop();

 private:
  void open_device();
  void drain();

  std::optional<SdlSubsystem> subsystem_;
  SpeakerModel model_;
  std::optional<AudioSchedule> schedule_;  // the audio thread renders it while the device runs
  SDL_AudioDeviceID device_ = 0;
  int buffer_ms_ = 0;
  bool tone_set_ = false;
  bool resting_ = false;
  double last_hz_ = 0.0;
  Micros last_stamp_ = 0;
};

}  // namespace kelvora::platform
