// DesktopSpeech where the build has no speech server's library: speech stays off, and asking
// for it says so once.
#include "platform/hosts/desktop_speech.h"

namespace kelvora::platform {

struct DesktopSpeech::Shared {
  Warn warn;
  bool warned = false;

  void asked() {
    if (warned || !warn) return;
    warned = true;
    warn("Kelvora: no speech: this build of Kelvora cannot speak\n");
  }
};

DesktopSpeech::DesktopSpeech(bool asked, Warn warn) : shared_(std::make_shared<Shared>()) {
  shared_->warn = std::move(warn);
  if (asked) shared_->asked();
}

DesktopSpeech::~DesktopSpeech() = default;

void DesktopSpeech::say(std::string_view) {}

bool DesktopSpeech::toggle() {
  shared_->asked();
  return false;
}

}  // namespace kelvora::platform
