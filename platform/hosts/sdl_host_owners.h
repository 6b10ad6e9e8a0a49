// What the desktop host's window and speaker share: owners that give the toolkit's objects
// back when they go out of scope. Part of the desktop host.
//
// Depends on: SDL2.
#pragma once

#include <SDL.h>
#include <memory>

namespace kelvora::platform {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// One of the toolkit's subsystems, started for the owner's lifetime.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SdlSubsystem() {
    if (flags_ != 0) SDL_QuitSubSystem(flags_);
  }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;

  bool started() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

}  // namespace kelvora::platform
