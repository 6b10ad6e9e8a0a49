// Aids: the program's side of the PC's AidsHook. At each press query it follows the screen
// shown and turns the keys the host handed in into the clicks a player would make there
// (key_play.h): the pointer moves onto the target, and the press and its release come at two
// queries, so a click never merges with the next one and press_button's wait for the release
// sees its release. Keys wait while a real button is held. Each frame presented carries the
// pegs it shows, for the marks a host draws over them (pegs_shown.h). An entry routine makes
// one beside its Context and installs it with Pc::set_aids.
//
// A Follower (the narrator, where a host speaks) is shown every frame before the host is
// given it, and told of each target the keys move the focus to.
#pragma once

#include <optional>

#include "aids/key_play.h"
#include "aids/pegs_shown.h"
#include "platform/aids_hook.h"
#include "records/context.h"

namespace kelvora::aids {

class Follower {
 public:
  virtual void presenting(const platform::Frame& frame) = 0;
  // A key has moved the focus onto `target`, a target of the screen shown.
  virtual void focus_moved(const Target& target) = 0;

 protected:
  ~Follower() = default;
};

class Aids final : public platform::AidsHook {
 public:
  explicit Aids(Context& c) : c_(c) {}
  Aids(const Aids&) = delete;
  Aids& operator=(const Aids&) = delete;

  void press_query(platform::MouseDriver& mouse) override;
  bool input_waiting() const override;
  void presenting(platform::Frame& frame) override;

  KeyPlay& key_play() { return key_play_; }
  // `follower` is shown every frame and every focus move from now on; it outlives the aids.
  void follow_with(Follower& follower) { follower_ = &follower; }

 private:
  Context& c_;
  KeyPlay key_play_;
  PegsShown pegs_;
  bool releasing_ = false;                // the next query releases the keys' click
  std::optional<places::Point> back_to_;  // where the pointer goes with that release
  Follower* follower_ = nullptr;
};

// Installs `aids` on the context's PC for as long as it lives.
class AidsInstalled {
 public:
  AidsInstalled(Context& c, Aids& aids) : pc_(c.pc) { pc_.set_aids(&aids); }
  ~AidsInstalled() { pc_.set_aids(nullptr); }
  AidsInstalled(const AidsInstalled&) = delete;
  AidsInstalled& operator=(const AidsInstalled&) = delete;

 private:
  platform::Pc& pc_;
};

}  // namespace kelvora::aids
