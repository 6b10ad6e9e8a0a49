// A random player on the headless host: presses, releases, clicks, motion and waits, most of
// them aimed at what the screen offers (the holes of the current line, the palette, the
// buttons, the radio pairs, the open dialog's buttons), now and then the secret entered on the
// current line to win, over runs with random options. After every step it checks that the
// settings never change, that talvorn's rating is on only with unique colours and that nothing
// was drawn beyond the screen; when a dialog closes or the cheat's row is put back, that the
// whole screen is as it was before the area was saved.
//
// KELVORA_PLAYER_EVENTS (default 100000) and KELVORA_PLAYER_SEED (default 1991) choose the
// run; a failure names both, so the same run can be played again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/headless_host.h"
#include "shell/kelvora.h"
#include "shell/options.h"
#include "tests/support/game_script.h"
#include "platform/hosts/rig_script.h"

namespace kelvora {
namespace {

using platform::ScriptedEvent;

std::uint64_t number_from_environment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

struct Point {
  int x = 0, y = 0;
};

// The places a player can click on a board with these settings, from the shared script helper.
struct Targets {
  Targets(int height, const GameState& settings) {
    test::GameScript script(height, settings.line_count, settings.column_count,
                            settings.color_count);
    for (int n = 1; n <= settings.line_count; ++n)
      for (int col = 0; col < settings.column_count; ++col) script.hole(n, col);
    for (int i = 0; i < settings.color_count; ++i)
      script.pick(settings.palette[static_cast<std::size_t>(i)]);
    script.start_game().line_complete().erase_line().new_game().end_game().cheat();
    script.play_again().exit().colors_pair().algorithm_pair();
    script.dialog_first(0, 0).dialog_second(0, 0).dialog_ok(0, 0);

    std::vector<rig::ScriptLine> lines = rig::parse_script(script.text());
    auto take = [&, next = std::size_t{0}](std::size_t count) mutable {
      std::vector<Point> points;
      for (std::size_t i = 0; i < count; ++i, ++next)
        points.push_back({lines[next].x, lines[next].y});
      return points;
    };
    for (int n = 1; n <= settings.line_count; ++n)
      holes.push_back(take(static_cast<std::size_t>(settings.column_count)));
    palette = take(static_cast<std::size_t>(settings.color_count));
    buttons = take(8);
    radios = take(2);
    dialog_buttons = take(3);
  }

  std::vector<std::vector<Point>> holes;  // by line from 1, then column
  std::vector<Point> palette;             // by place in the palette
  std::vector<Point> buttons;             // line complete .. cheat, start game, play again, exit
  std::vector<Point> radios;              // the colour pair, the algorithm pair
  std::vector<Point> dialog_buttons;      // first, second, only: from the box's corner
};

class RandomPlayer final : public platform::Graphics::AreaObserver {
 public:
  RandomPlayer(std::uint64_t seed, std::uint64_t events)
      : seed_(seed), total_(events), left_(events), random_(seed) {}

  void play() {
    while (left_ > 0 && !failed_) play_one_run();
  }

  bool failed() const { return failed_; }
  const std::set<std::pair<int, int>>& dialogs_seen() const { return dialogs_seen_; }
  const std::set<int>& statuses() const { return statuses_; }
  int most_games_in_a_run() const { return most_games_; }
  int other_areas_saved() const { return other_areas_; }

  // Dialogs save their 201 x 101 box; the cheat saves the row it shows the secret on.
  void area_saved(int left, int top, int right, int bottom) override {
    if (saved_) return fail("an area was saved while another was");
    saved_ = Point{left, top};
    if (right - left == 200 && bottom - top == 100) {
      dialog_ = saved_;
      dialogs_seen_.insert({left, top});
    } else {
      ++other_areas_;
    }
    const platform::Graphics& gr = context_->gr;
    before_area_.assign(gr.pixels(), gr.pixels() + platform::kScreenWidth * gr.height());
  }

  void area_restored(int left, int top) override {
    if (!saved_ || saved_->x != left || saved_->y != top)
      return fail("an area was put back where none was saved");
    saved_.reset();
    dialog_.reset();
    const std::uint8_t* now = context_->gr.pixels();
    if (std::memcmp(before_area_.data(), now, before_area_.size()) == 0) return;
    const auto i = static_cast<int>(
        std::mismatch(before_area_.begin(), before_area_.end(), now).first - before_area_.begin());
    fail("the area saved at " + std::to_string(left) + "," + std::to_string(top) + " left pixel " +
         std::to_string(i % platform::kScreenWidth) + "," +
         std::to_string(i / platform::kScreenWidth) + " changed");
  }

 private:
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <typename T>
  const T& one_of(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(uniform(0, static_cast<int>(items.size()) - 1))];
  }

  std::vector<std::string> random_arguments() {
    std::vector<std::string> args;
    if (chance(0.5)) args.push_back("-h" + std::to_string(uniform(0, 40)));
    if (chance(0.5)) args.push_back("-v" + std::to_string(uniform(0, 10)));
    if (chance(0.5)) args.push_back("-c" + std::to_string(uniform(0, 12)));
    if (chance(0.3)) args.push_back("-m");
    if (chance(0.3)) args.push_back("-a");
    if (chance(0.3)) args.push_back("-e");
    return args;
  }

  void play_one_run() {
    args_ = random_arguments();
    std::vector<const char*> argv{"kelvora"};
    for (const std::string& a : args_) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    expected_ = GameState{};
    GraphicsRequest request;
    parse_options(expected_, request, argc, argv.data());
    clamp_settings(expected_);
    targets_.emplace(request.graphics_driver == platform::EGA ? 350 : 480, expected_);

    std::istringstream in;
    std::ostringstream out, err;
    platform::HeadlessHost host({}, in, out, err);
    platform::Pc pc(host);
    Context context(pc);
    context_ = &context;
    pc.graphics().set_area_observer(this);
    saved_.reset();
    dialog_.reset();
    pending_.clear();
    started_ = false;
    games_ = 0;
    last_secret_.fill(-2);
    host.set_script([&] { return next(); }, [](const ScriptedEvent&) {});

    int status = 0;
    try {
      status = run_kelvora(context, argc, argv.data());
    } catch (const platform::RunEnded& ended) {
      status = ended.status;
    }
    context_ = nullptr;
    statuses_.insert(status);
    most_games_ = std::max(most_games_, games_);
    // Only "exit" after a lost or won game ends a run, or the events running out.
    if (!failed_ && status != kStatusLost && status != kStatusWon &&
        !(status == platform::kStatusScriptUsedUp && left_ == 0))
      fail("the run ended with status " + std::to_string(status) + ": " + err.str());
  }

  void fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    std::string args;
    for (const std::string& a : args_) args += " " + a;
    ADD_FAILURE() << what << "\n  after event " << total_ - left_ << " of a run of kelvora" << args
                  << "\n  play it again with KELVORA_PLAYER_SEED=" << seed_
                  << " KELVORA_PLAYER_EVENTS=" << total_;
  }

  void check_step() {
    const GameState& s = context_->state;
    if (s.line_count != expected_.line_count || s.column_count != expected_.column_count ||
        s.color_count != expected_.color_count ||
        s.unique_impossible != expected_.unique_impossible)
      return fail("the settings changed");
    if (s.talvorn_rating != 0 && s.multiple_colors != 0)
      return fail("talvorn's rating is on with repeated colours");
    if (context_->gr.off_screen_draws() != 0) return fail("something was drawn beyond the screen");
    if (s.secret != last_secret_) {
      last_secret_ = s.secret;
      ++games_;
    }
  }

  // The host's next step: checked after the one before it has been taken.
  std::optional<ScriptedEvent> next() {
    if (started_) check_step();
    started_ = true;
    if (failed_ || left_ == 0) return std::nullopt;
    if (pending_.empty()) choose_action();
    ScriptedEvent e = pending_.front();
    pending_.pop_front();
    e.line = static_cast<int>(total_ - left_ + 1);
    --left_;
    return e;
  }

  void click(Point p) {
    ScriptedEvent press{.kind = ScriptedEvent::Kind::press,
                        .x = p.x,
                        .y = p.y,
                        .at_position = true,
                        .buttons = platform::MouseDriver::kLeft,
                        .length = 20'000};
    pending_.push_back(press);
    ScriptedEvent release = press;
    release.kind = ScriptedEvent::Kind::release;
    release.at_position = false;
    pending_.push_back(release);
  }

  Point anywhere() { return {uniform(0, platform::kScreenWidth - 1), uniform(0, 479)}; }

  Point target() {
    const Targets& t = *targets_;
    if (dialog_ && chance(0.8)) {
      Point offset = one_of(t.dialog_buttons);
      return {dialog_->x + offset.x, dialog_->y + offset.y};
    }
    const int line = context_->state.current_line;
    switch (uniform(0, 7)) {
      case 0:
      case 1:
      case 2:
        if (line >= 1 && line <= expected_.line_count)
          return one_of(t.holes[static_cast<std::size_t>(line - 1)]);
        return one_of(t.buttons);
      case 3:
      case 4:
        return one_of(t.palette);
      case 5:
        return one_of(t.radios);
      default:
        return one_of(t.buttons);
    }
  }

  // Picks each colour of the secret and places it on the current line, then "line complete".
  void enter_the_secret() {
    const GameState& s = context_->state;
    const Targets& t = *targets_;
    if (s.current_line < 1 || s.current_line > expected_.line_count) return click(target());
    for (int col = 0; col < s.column_count; ++col) {
      for (int i = 0; i < s.color_count; ++i)
        if (s.palette[static_cast<std::size_t>(i)] == s.secret[static_cast<std::size_t>(col)])
          click(t.palette[static_cast<std::size_t>(i)]);
      click(t.holes[static_cast<std::size_t>(s.current_line - 1)][static_cast<std::size_t>(col)]);
    }
    click(t.buttons[0]);
  }

  void choose_action() {
    const int roll = uniform(0, 99);
    ScriptedEvent e{.length = 20'000};
    if (roll < 50) return click(target());
    if (roll < 58) return click(anywhere());
    if (roll < 61) return enter_the_secret();
    if (roll < 69) {
      Point p = chance(0.5) ? target() : anywhere();
      e.kind = ScriptedEvent::Kind::press;
      e.at_position = chance(0.7);
      e.x = p.x;
      e.y = p.y;
      e.buttons = uniform(1, 7);
    } else if (roll < 77) {
      e.kind = ScriptedEvent::Kind::release;
      e.buttons = uniform(1, 7);
    } else if (roll < 89) {
      Point p = chance(0.5) ? target() : anywhere();
      e.kind = ScriptedEvent::Kind::move;
      e.x = p.x;
      e.y = p.y;
    } else {
      e.kind = ScriptedEvent::Kind::pause;
      e.length = 1000 * (chance(0.7) ? uniform(0, 200) : uniform(200, 3000));
    }
    pending_.push_back(e);
  }

  const std::uint64_t seed_, total_;
  std::uint64_t left_;
  std::mt19937_64 random_;
  bool failed_ = false;

  std::vector<std::string> args_;
  GameState expected_;
  std::optional<Targets> targets_;
  Context* context_ = nullptr;
  bool started_ = false;
  std::deque<ScriptedEvent> pending_;
  std::optional<Point> saved_;   // the corner of the area saved and not yet put back
  std::optional<Point> dialog_;  // the same, while it is a dialog's
  std::vector<std::uint8_t> before_area_;
  std::array<std::int16_t, 8> last_secret_{};
  int games_ = 0;

  std::set<std::pair<int, int>> dialogs_seen_;
  std::set<int> statuses_;
  int most_games_ = 0;
  int other_areas_ = 0;
};

TEST(RandomPlayer, EveryScreenKeepsTheGamesRules) {
  const std::uint64_t seed = number_from_environment("KELVORA_PLAYER_SEED", 1991);
  const std::uint64_t events = number_from_environment("KELVORA_PLAYER_EVENTS", 100'000);
  RandomPlayer player(seed, events);
  player.play();
  if (player.failed() || events < 100'000) return;
  // The player reached every screen: each dialog, the cheat's row, a won and a lost game left
  // with "exit", and "play again" or "new game".
  const std::set<std::pair<int, int>> every_dialog = {{50, 50},   {100, 100}, {150, 200}, {160, 80},
                                                      {200, 200}, {250, 200}, {300, 100}};
  EXPECT_EQ(player.dialogs_seen(), every_dialog) << "seed " << seed;
  EXPECT_GT(player.other_areas_saved(), 0) << "seed " << seed;
  EXPECT_TRUE(player.statuses().count(0) && player.statuses().count(4)) << "seed " << seed;
  EXPECT_GE(player.most_games_in_a_run(), 2) << "seed " << seed;
}

}  // namespace
}  // namespace kelvora
