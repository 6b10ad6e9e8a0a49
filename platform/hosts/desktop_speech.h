// DesktopSpeech: the sentences the program says, spoken on the desktop through the speech
// server (speech-dispatcher, over its SSIP socket; SPEECHD_ADDRESS names another). Speech is on
// when the player asked for it, or else when the desktop's screen reader is on (looked up
// without holding up the start); F3 turns it on or off. Everything that talks to the server
// runs on a thread of its own, so a slow, stuck or dead server never holds up the game: a
// server that cannot be reached, that goes away or that answers what it should not, ends the
// speech, and the game goes on.
//
// Depends on: libspeechd on Linux (a build without it has speech that stays silent) and the
// system seam (platform/os/os.h); writes to a closed socket dropped, as the desktop host has
// them. Cannot: speak without a speech server.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace kelvora::platform {

class DesktopSpeech {
 public:
  // Where the one line about a speech server that cannot be had goes: only when the player
  // asked for speech (the setting or F3), not when it followed the screen reader.
  using Warn = std::function<void(std::string_view line)>;

  DesktopSpeech(bool asked, Warn warn);
  // Gives the sentences still queued a bounded time to be sent.
  ~DesktopSpeech();
  DesktopSpeech(const DesktopSpeech&) = delete;
  DesktopSpeech& operator=(const DesktopSpeech&) = delete;

  // Queues a sentence while speech is on (or not yet decided); returns at once.
  void say(std::string_view sentence);
  // F3: turns speech off, or on (saying so) as the player's own choice. Returns whether it is
  // on now.
  bool toggle();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace kelvora::platform
