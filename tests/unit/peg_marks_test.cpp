// The pegs' marks in the rig's shots: each colour's mark has a shape of its own and stands out
// from its peg as a colour-blind player sees it, at both screen sizes; marks stand exactly on
// the pegs the screen shows (after "erase last line", under an open dialog, while "cheat"
// shows the secret, on the won and lost displays), and never reach the framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/colors.h"
#include "platform/cursor.h"
#include "platform/peg_marks.h"
#include "rules/commands.h"
#include "screen/end_display.h"
#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using platform::IndexedImage;
using platform::PegMark;
using test::GameScript;
using test::pixel;

// Full-severity colour-vision deficiencies as linear-RGB matrices (Machado, Oliveira and
// Fernandes, 2009), and normal vision.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// WCAG's relative luminance of a 0xRRGGBB colour as `vision` sees it.
double luminance(std::uint32_t rgb, const Matrix& vision) {
  auto linear = [](std::uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const std::array<double, 3> in = {linear(rgb >> 16 & 0xFF), linear(rgb >> 8 & 0xFF),
                                    linear(rgb & 0xFF)};
  std::array<double, 3> seen{};
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) sum += vision[i][j] * in[j];
    seen[i] = std::clamp(sum, 0.0, 1.0);
  }
  return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

double contrast(std::uint32_t a, std::uint32_t b, const Matrix& vision) {
  const double la = luminance(a, vision), lb = luminance(b, vision);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> args_for(int height, std::vector<std::string> args) {
  if (height == 350) args.push_back("-e");
  return args;
}

// The same script with the marks off and on.
struct Runs {
  test::RigRun plain, marked;
};
Runs run_both(const GameScript& script, const std::vector<std::string>& args) {
  test::RigOptions options;
  Runs runs{test::run_rig(script.text(), args, options), {}};
  options.symbols = true;
  runs.marked = test::run_rig(script.text(), args, options);
  return runs;
}

// A mark as the shot shows it: the pixels around a peg's centre that the mark changed, and
// the colours they have.
struct SeenMark {
  std::set<std::pair<int, int>> shape;  // offsets from the centre
  std::set<int> inks;
  bool inside_peg = true;
};
SeenMark seen_mark(const IndexedImage& plain, const IndexedImage& marked, int x, int y,
                   int radius) {
  SeenMark seen;
  for (int dy = -radius - 1; dy <= radius + 1; ++dy)
    for (int dx = -radius - 1; dx <= radius + 1; ++dx)
      if (pixel(marked, x + dx, y + dy) != pixel(plain, x + dx, y + dy)) {
        seen.shape.insert({dx, dy});
        seen.inks.insert(pixel(marked, x + dx, y + dy));
        seen.inside_peg &= dx * dx + dy * dy < radius * radius;
      }
  return seen;
}

// The secret of the game the script starts, run once beforehand.
std::vector<int> secret_of(const GameScript& prefix, const std::vector<std::string>& args) {
  test::RigRun run = test::run_rig(prefix.text(), args);
  EXPECT_EQ(run.status, 100) << run.errors;
  return {run.state.secret.begin(), run.state.secret.begin() + run.state.column_count};
}

TEST(PegMarks, EachColourHasItsOwnShapeAndStandsOutUnderColourBlindness) {
  struct Case {
    int height, columns;
  };
  for (const Case k : {Case{480, 5}, Case{350, 5}, Case{480, 8}}) {
    SCOPED_TRACE("640 x " + std::to_string(k.height) + ", " + std::to_string(k.columns) + " pegs");
    GameScript script(k.height, 12, k.columns, 10);
    const std::vector<std::string> args =
        args_for(k.height, {"-c10", "-v" + std::to_string(k.columns)});
    script.start_game();
    // Two lines that hold all ten colours between them, each colour once a line.
    const std::vector<int> palette(script.settings().palette.begin(),
                                   script.settings().palette.end());
    const std::vector<int> first(palette.begin(), palette.begin() + k.columns);
    const std::vector<int> second(palette.end() - k.columns, palette.end());
    ASSERT_NE(first, secret_of(script, args));
    script.enter(1, first).line_complete().enter(2, second).shot("board");
    const Runs runs = run_both(script, args);
    ASSERT_EQ(runs.marked.status, 100) << runs.marked.errors;
    const IndexedImage& plain = runs.plain.shots.at("board");
    const IndexedImage& marked = runs.marked.shots.at("board");

    const Layout& l = script.layout();
    std::map<int, SeenMark> by_colour;
    auto look = [&](int line, int column, int color) {
      SeenMark seen =
          seen_mark(plain, marked, guess_peg_x(l, column), line_y(l, line), l.peg_radius);
      EXPECT_EQ(pixel(plain, guess_peg_x(l, column), line_y(l, line)), color);
      by_colour[color] = std::move(seen);
    };
    for (int c = 0; c < k.columns; ++c) look(1, c, first[static_cast<std::size_t>(c)]);
    for (int c = 0; c < k.columns; ++c) look(2, c, second[static_cast<std::size_t>(c)]);
    ASSERT_EQ(by_colour.size(), 10u);

    std::set<std::set<std::pair<int, int>>> shapes;
    for (const auto& [color, seen] : by_colour) {
      SCOPED_TRACE("colour " + std::to_string(color));
      ASSERT_FALSE(seen.shape.empty());
      EXPECT_TRUE(seen.inside_peg);
      ASSERT_EQ(seen.inks.size(), 1u);  // one ink, never a blend
      shapes.insert(seen.shape);
      const std::uint32_t ink = plain.palette[static_cast<std::size_t>(*seen.inks.begin())];
      const std::uint32_t peg = plain.palette[static_cast<std::size_t>(color)];
      for (const Vision& vision : kVisions)
        EXPECT_GE(contrast(ink, peg, vision.m), 3.0) << vision.name;
    }
    EXPECT_EQ(shapes.size(), 10u) << "two colours share a shape";
  }
}

// The marks a shot should show over the plain picture, painted by the painter itself: the
// pegs the script put on the screen.
IndexedImage with_marks(IndexedImage image, const std::vector<PegMark>& marks) {
  const platform::MarkView view{{0, 0, image.width, image.height}, image.width, image.height};
  platform::mark_spans(marks, view, {0, 0, image.width, image.height},
                       [&](int y, int from, int to, platform::MarkInk ink) {
                         for (int x = from; x < to; ++x)
                           image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                               ink == platform::MarkInk::black ? platform::BLACK : platform::WHITE;
                       });
  return image;
}

PegMark mark(int x, int y, int radius, int color) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
          static_cast<std::int16_t>(radius), static_cast<std::uint8_t>(color)};
}

TEST(PegMarks, StandExactlyOnThePegsTheScreenShows) {
  for (int height : {480, 350}) {
    SCOPED_TRACE("640 x " + std::to_string(height));
    GameScript script(height);
    const std::vector<std::string> args = args_for(height, {});
    const Context& g = script.geometry();
    const Layout& l = script.layout();
    script.start_game();
    const std::vector<int> secret = secret_of(script, args);
    const std::vector<int> line1 = {platform::BLUE, platform::RED, platform::YELLOW,
                                    platform::WHITE, platform::BLACK};
    const std::vector<int> line2 = {platform::CYAN, platform::GREEN, platform::MAGENTA,
                                    platform::BLACK, platform::YELLOW};
    ASSERT_NE(line1, secret);
    ASSERT_NE(line2, secret);

    // What the player sees on every screen below: the palette, the last colour picked larger.
    auto palette = [&](int selected) {
      std::vector<PegMark> marks;
      for (int i = 0; i < g.state.color_count; ++i) {
        const int color = g.state.palette[static_cast<std::size_t>(i)];
        marks.push_back(
            mark(palette_disc_x(g, i), palette_disc_y(g), color == selected ? 13 : 9, color));
      }
      return marks;
    };
    auto line_pegs = [&](std::vector<PegMark> marks, int line, const std::vector<int>& colors) {
      for (std::size_t c = 0; c < colors.size(); ++c)
        marks.push_back(
            mark(guess_peg_x(l, static_cast<int>(c)), line_y(l, line), l.peg_radius, colors[c]));
      return marks;
    };
    std::map<std::string, std::vector<PegMark>> expected;
    expected["start"] = palette(g.state.palette[0]);
    // The erase dialog's box hides every peg it covers even in part.
    const ButtonRect box = dialog_layout(160, 80, 2).box;
    std::vector<PegMark> open = line_pegs(palette(line2[2]), 1, line1);
    for (const PegMark& m : line_pegs(line_pegs({}, 2, line2), 3, {line2[0], line2[1], line2[2]}))
      if (m.x + m.radius < box.left() || m.y + m.radius < box.top()) open.push_back(m);
    expected["dialog"] = open;
    expected["erased"] = line_pegs(palette(line2[2]), 1, line1);
    std::vector<PegMark> revealed = line_pegs(palette(line2[2]), 1, line1);
    for (int p = 0; p < 5; ++p)
      revealed.push_back(mark(reveal_peg_x(g, p), reveal_peg_y(g), kRevealPegRadius,
                              secret[static_cast<std::size_t>(p)]));
    expected["cheat"] = revealed;
    std::vector<PegMark> lost = line_pegs(palette(line2[2]), 1, line1);
    for (int p = 0; p < 5; ++p)
      lost.push_back(mark(secret_peg_x(l, p), static_cast<int>(l.secret_row_y), kSecretPegRadius,
                          secret[static_cast<std::size_t>(p)]));
    expected["lost"] = lost;

    script.wait(10).shot("start");
    script.enter(1, line1).line_complete().enter(2, line2).line_complete();
    script.enter(3, {line2[0], line2[1], line2[2]}).erase_line().wait(10).shot("dialog");
    script.dialog_first(160, 80).wait(10).shot("erased");
    script.cheat().dialog_first(300, 100).wait(500).shot("cheat").wait(1000);
    script.end_game().dialog_first(50, 50).wait(1500).shot("lost");
    const Runs runs = run_both(script, args);
    ASSERT_EQ(runs.marked.status, 100) << runs.marked.errors;
    EXPECT_EQ(runs.marked.final_screen, runs.plain.final_screen);  // never in the framebuffer
    for (const auto& [name, marks] : expected) {
      const IndexedImage& plain = runs.plain.shots.at(name);
      EXPECT_EQ(runs.marked.shots.at(name), with_marks(plain, marks)) << name;
    }

    // The won display: the secret on the line that found it.
    GameScript won(height);
    won.start_game().enter(1, secret).line_complete().wait(2000).shot("won");
    const Runs wins = run_both(won, args);
    ASSERT_EQ(wins.marked.status, 100) << wins.marked.errors;
    EXPECT_EQ(wins.marked.shots.at("won"),
              with_marks(wins.plain.shots.at("won"), line_pegs(palette(secret[4]), 1, secret)));
  }
}

// At a scale the window uses, the arrow cursor stays above a mark: no pixel that shows the
// cursor's ink is inked, and the rest of the mark is.
TEST(PegMarks, TheCursorStaysAboveAMark) {
  const platform::MarkView view{{0, 0, 1600, 1200}, 640, 480};  // 2.5 times
  const std::vector<PegMark> dot = {mark(100, 100, 9, platform::WHITE)};
  auto painted = [&](std::optional<platform::Point> cursor) {
    std::vector<std::uint32_t> pixels(1600 * 1200, 7);
    platform::paint_marks(dot, view, {0, 0, 1600, 1200}, {pixels.data(), 1600, 1, 2}, cursor);
    return pixels;
  };
  const std::vector<std::uint32_t> bare = painted(std::nullopt);
  const std::vector<std::uint32_t> under = painted(platform::Point{98, 97});
  int hidden = 0;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 1600 + x);
      const platform::Point p = platform::screen_point(view.picture, 640, 480, x + 0.5, y + 0.5);
      const int cx = p.x - 98, cy = p.y - 97;
      const bool arrow = cx >= 0 && cy >= 0 && cx < platform::kCursorWidth &&
                         cy < platform::kCursorHeight &&
                         platform::cursor_ink(cx, cy) != platform::CursorInk::kClear;
      EXPECT_EQ(under[i], arrow ? 7u : bare[i]) << x << ", " << y;
      hidden += arrow && bare[i] == 1;
    }
  EXPECT_GT(hidden, 0);  // the cursor did lie over the mark
}

TEST(PegMarks, TheScriptsF2SwitchesThemAndTheProgramNeverSeesIt) {
  GameScript script;
  script.start_game().wait(10).shot("off").line("key f2").wait(10).shot("on");
  script.line("key f2").wait(10).shot("off again").dump("state");
  const Runs runs = run_both(script, {});
  const test::RigRun& run = runs.plain;
  ASSERT_EQ(run.status, 100) << run.errors;
  EXPECT_EQ(run.shots.at("on"), runs.marked.shots.at("off"));
  EXPECT_NE(run.shots.at("on"), run.shots.at("off"));
  EXPECT_EQ(run.shots.at("off again"), run.shots.at("off"));
  EXPECT_EQ(run.tones, runs.marked.tones);  // no beep: the key is the host's
  EXPECT_EQ(run.state, runs.marked.state);
}

}  // namespace
}  // namespace kelvora
