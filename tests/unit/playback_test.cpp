// A recording played at its pace on a live host: the program sees the recording's input at its
// times and ends where the rig's replay ends, its tones at the same moments; Space stands the
// clock (and the speaker) still, F5 plays faster; at the end the live host takes over.
#include "platform/hosts/playback_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "platform/hosts/rig_script.h"
#include "platform/pc.h"
#include "records/context.h"
#include "shell/kelvora.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"
#include "tools/rig/state_json.h"

namespace kelvora {
namespace {

using platform::HeadlessHost;
using platform::PlaybackHost;
using platform::ToneChange;
using test::GameScript;

struct Played {
  int status = 0;
  std::optional<platform::Micros> taken_over_at;  // how far into the script
  std::string dump;                               // when the program first waited live
  std::vector<ToneChange> tones;                  // as the live host played them
};

// Plays `recording` on a live headless host whose own script is `live_script` (keys the player
// presses meanwhile) and a dump; the run ends when the program first waits for input the live
// host lacks.
Played play_back(const std::string& recording, const std::string& live_script,
                 const std::vector<std::string>& args) {
  Played played;
  std::istringstream in;
  std::ostringstream out, err;
  HeadlessHost live({.keep_tones = true}, in, out, err);
  rig::ScriptSteps live_steps(live_script + "wait 20000\ndump d\n");
  std::optional<Context> context;
  std::optional<aids::Aids> aids;
  live.set_script([&] { return live_steps.next(); },
                  [&](const platform::ScriptedEvent&) {
                    played.dump = rig::state_json(*context, &aids->key_play());
                  });

  rig::ScriptSteps steps(recording);
  PlaybackHost host(
      live, 0, [&] { return steps.next(); },
      [&](platform::Micros at) { played.taken_over_at = at; });
  platform::Pc pc(host);
  context.emplace(pc);
  aids.emplace(*context);
  const aids::AidsInstalled installed(*context, *aids);
  played.status = run_kelvora(*context, args);
  played.tones = live.tones();
  return played;
}

// A game won on its first line, with its tune.
GameScript won_game(const std::vector<std::string>& args) {
  GameScript script(480, 10, 4, 6);
  script.start_game().wait(100);
  test::RigRun first = test::run_rig(script.text(), args);
  script.enter(1, {first.state.secret.begin(), first.state.secret.begin() + 4})
      .line_complete()
      .wait(2500);
  return script;
}

const std::vector<std::string> kArgs{"-h10", "-v4", "-c6"};

TEST(Playback, EndsWhereTheRigsReplayEndsWithItsTonesAtTheirTimes) {
  GameScript script = won_game(kArgs);
  GameScript dumped = script;
  dumped.dump("d");
  test::RigRun replay = test::run_rig(dumped.text(), kArgs);

  Played played = play_back(script.text(), "", kArgs);
  ASSERT_TRUE(played.taken_over_at);
  EXPECT_EQ(played.dump, replay.dumps["d"]);
  EXPECT_EQ(played.tones, replay.tones);
  EXPECT_EQ(played.status, platform::kStatusScriptUsedUp);
}

TEST(Playback, SpacePausesTheClockAndTheSpeakerAndF5PlaysFaster) {
  GameScript script = won_game(kArgs);
  test::RigRun replay = test::run_rig(script.text(), kArgs);
  const std::vector<ToneChange>& tones = replay.tones;
  ASSERT_GE(tones.size(), 4u);
  // Paused for 5 s in the middle of the win tune: every later change comes 5 s later, and the
  // speaker is silent while paused.
  const std::int64_t pause_at = tones[tones.size() - 3].ms + 5;
  Played paused =
      play_back(script.text(),
                "wait " + std::to_string(pause_at) + "\nkey space\nwait 5000\nkey space\n", kArgs);
  EXPECT_FALSE(paused.dump.empty());
  ASSERT_GE(paused.tones.size(), tones.size());
  const ToneChange& last = paused.tones.back();
  EXPECT_EQ(last.hz, 0);
  // (Space is seen within a slice of the live host's waits.)
  EXPECT_NEAR(static_cast<double>(last.ms), static_cast<double>(tones.back().ms + 5000),
              PlaybackHost::kSlice / 1000 + 1);
  bool silent_while_paused = false;
  for (std::size_t i = 0; i + 1 < paused.tones.size(); ++i)
    if (paused.tones[i].hz == 0 && paused.tones[i].ms >= pause_at &&
        paused.tones[i + 1].ms >= pause_at + 5000)
      silent_while_paused = true;
  EXPECT_TRUE(silent_while_paused);

  // F5 twice at the start: the recording plays four times as fast.
  Played fast = play_back(script.text(), "wait 200\nkey f5\nkey f5\n", kArgs);
  ASSERT_FALSE(fast.tones.empty());
  EXPECT_NEAR(static_cast<double>(fast.tones.back().ms),
              200 + static_cast<double>(tones.back().ms - 200) / 4, PlaybackHost::kSlice / 1000);
  EXPECT_EQ(fast.dump, paused.dump);
}

}  // namespace
}  // namespace kelvora
