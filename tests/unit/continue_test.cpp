// Continuing a cut session: the record replayed at once on the virtual clock, then the live
// host from there. Wherever the session was cut, the caught-up program stands where it stood:
// the same state and places (the rig's dump) and the same picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "platform/hosts/continuing_host.h"
#include "platform/hosts/rig_script.h"
#include "platform/pc.h"
#include "records/context.h"
#include "shell/cut_digest.h"
#include "shell/kelvora.h"
#include "tests/support/fake_host.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"
#include "tools/rig/state_json.h"

namespace kelvora {
namespace {

using platform::ContinuingHost;
using platform::HeadlessHost;
using test::GameScript;

struct Arrival {
  int status = 0;
  bool arrived = false;
  std::string dump;
  platform::IndexedImage screen;  // the picture then
  std::vector<double> live_tones;
};

// Continues `record` on a live headless host that has no input of its own: the run ends when
// the caught-up program first waits for input there.
Arrival continue_record(const std::string& record, const std::vector<std::string>& args) {
  Arrival arrival;
  std::istringstream in;
  std::ostringstream out, err;
  HeadlessHost live({.keep_tones = true}, in, out, err);
  live.set_script([] { return std::nullopt; }, [](const platform::ScriptedEvent&) {});
  rig::ScriptSteps steps(record);
  std::optional<Context> context;
  std::optional<aids::Aids> aids;
  ContinuingHost host(
      live, 0, [&] { return steps.next(); },
      [&](platform::Micros) {
        arrival.arrived = true;
        arrival.dump = rig::state_json(*context, &aids->key_play());
        arrival.screen = platform::image_of(context->pc.graphics().frame());
        return true;
      });
  platform::Pc pc(host);
  context.emplace(pc);
  aids.emplace(*context);
  const aids::AidsInstalled installed(*context, *aids);
  arrival.status = run_kelvora(*context, args);
  for (const platform::ToneChange& t : live.tones()) arrival.live_tones.push_back(t.hz);
  return arrival;
}

std::vector<int> first_secret(const GameScript& started, const std::vector<std::string>& args) {
  test::RigRun run = test::run_rig(started.text(), args);
  return {run.state.secret.begin(), run.state.secret.begin() + run.state.column_count};
}

TEST(Continue, TheCaughtUpProgramStandsWhereTheSessionWasCut) {
  const std::vector<std::string> args{"-h10", "-v4", "-c6"};
  GameScript geometry(480, 10, 4, 6);
  GameScript started = geometry;
  started.start_game().wait(100);
  const std::vector<int> secret = first_secret(started, args);

  struct Cut {
    const char* where;
    GameScript script;
  };
  std::vector<Cut> cuts;
  auto cut = [&](const char* where) -> GameScript& {
    cuts.push_back({where, geometry});
    return cuts.back().script;
  };
  cut("in the options phase").colors_pair().wait(100);
  cut("mid line").start_game().wait(100).enter(1, {secret[1], secret[0]});
  cut("after line complete")
      .start_game()
      .wait(100)
      .enter(1, {secret[1], secret[0], secret[3], secret[2]})
      .line_complete()
      .wait(300);
  cut("in a dialog").start_game().wait(100).enter(1, {secret[0]}).new_game().wait(100);
  cut("during the cheat's second").start_game().wait(100).cheat().wait(300);
  cut("during the win tune").start_game().wait(100).enter(1, secret).line_complete().wait(200);

  for (const Cut& c : cuts) {
    GameScript taken = c.script;
    taken.dump("d").shot("s");
    test::RigRun uncut = test::run_rig(taken.text(), args);
    ASSERT_EQ(uncut.dumps.count("d"), 1u) << c.where;

    Arrival arrival = continue_record(c.script.text(), args);
    EXPECT_TRUE(arrival.arrived) << c.where;
    EXPECT_EQ(arrival.dump, uncut.dumps["d"]) << c.where;
    EXPECT_EQ(arrival.screen, uncut.shots["s"]) << c.where;
    EXPECT_EQ(arrival.status, platform::kStatusScriptUsedUp) << c.where;
  }
}

TEST(Continue, ACutInsideATunePlaysItsRestLive) {
  const std::vector<std::string> args{"-h10", "-v4", "-c6"};
  GameScript script(480, 10, 4, 6);
  script.start_game().wait(100);
  const std::vector<int> secret = first_secret(script, args);
  script.enter(1, secret).line_complete().wait(200);
  Arrival arrival = continue_record(script.text(), args);
  // The tune's later steps sound on the live host, and it falls silent at the tune's end.
  ASSERT_GE(arrival.live_tones.size(), 2u);
  EXPECT_GT(arrival.live_tones.front(), 0);
  EXPECT_EQ(arrival.live_tones.back(), 0);
}

TEST(Continue, ARecordThatArrivesElsewhereIsRefused) {
  GameScript script;
  script.start_game().wait(100);
  std::istringstream in;
  std::ostringstream out, err;
  HeadlessHost live({}, in, out, err);
  rig::ScriptSteps steps(script.text());
  ContinuingHost host(
      live, 0, [&] { return steps.next(); }, [](platform::Micros) { return false; });
  platform::Pc pc(host);
  Context context(pc);
  EXPECT_THROW(run_kelvora(context, {}), platform::ContinueRefused);
  // Nothing of the caught-up run reached the live host's console.
  EXPECT_EQ(out.str(), "");
}

TEST(Continue, ACutPointTellsWhereTheProgramStoodWhenTaken) {
  test::FakeHost host;
  platform::Pc pc(host);
  Context c(pc);
  c.gr.registerbgidriver(platform::linked_egavga_driver);
  int driver = platform::DETECT, mode = 0;
  c.gr.initgraph(driver, mode, "");
  CutPoint point;
  EXPECT_EQ(point.digest(), "");
  point.take(c);
  const std::string then = cut_digest(c);
  EXPECT_EQ(point.digest(), then);
  c.gr.putpixel(10, 10, platform::WHITE);
  const std::string drawn = cut_digest(c);
  c.state.current_line = 3;
  EXPECT_NE(drawn, then);
  EXPECT_NE(cut_digest(c), drawn);
  EXPECT_EQ(point.digest(), then);
}

}  // namespace
}  // namespace kelvora
