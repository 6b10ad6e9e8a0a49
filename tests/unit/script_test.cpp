// The rig's scripts and engine: parsing every command, the timing of scripted events against
// small programs written for the emulated PC, the rig's own statuses, the tone log, dumps,
// and the in-process harness with its golden pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "platform/hosts/rig_script.h"
#include "tests/support/rig_harness.h"
#include "tests/support/scoped_environment.h"
#include "tools/rig/state_json.h"
#include "tools/rig/tone_log.h"

namespace kelvora {
namespace {

using platform::MouseRegs;
using platform::Pc;
using rig::ScriptLine;
using test::run_rig;
using Command = ScriptLine::Command;

// ---- Parsing -------------------------------------------------------------------------------

struct GoodLine {
  const char* text;
  ScriptLine expected;
};

// Fields not set here keep their defaults, so comparing with the result also shows that the parser
// left them alone. The number is fixed at 1 because the cases that use it are scripts of a single
// line.
ScriptLine line(Command command, int x, int y, bool at, int buttons, int ms = 0,
                std::string file = {}) {
  ScriptLine l;
  l.command = command;
  l.number = 1;
  l.x = x;
  l.y = y;
  l.at_position = at;
  l.buttons = buttons;
  l.ms = ms;
  l.file = std::move(file);
  return l;
}

// The text of the script goes into every message, since many cases share these checks.
void expect_same(const ScriptLine& got, const ScriptLine& want, const char* text) {
  EXPECT_EQ(got.command, want.command) << text;
  EXPECT_EQ(got.number, want.number) << text;
  EXPECT_EQ(got.at_position, want.at_position) << text;
  // Without a position, x and y carry no meaning and are not compared; in the same way `named`
  // counts only for a key command.
  if (want.at_position) {
    EXPECT_EQ(got.x, want.x) << text;
    EXPECT_EQ(got.y, want.y) << text;
  }
  EXPECT_EQ(got.buttons, want.buttons) << text;
  EXPECT_EQ(got.ms, want.ms) << text;
  EXPECT_EQ(got.file, want.file) << text;
  EXPECT_EQ(got.key, want.key) << text;
  if (want.command == Command::key) {
    EXPECT_EQ(got.named, want.named) << text;
  }
  EXPECT_EQ(got.text, want.text) << text;
}

ScriptLine typed(const char* text) {
  ScriptLine l = line(Command::type, 0, 0, false, 0);
  l.text = text;
  return l;
}

// A key by its name: what it types on the console, and the key itself.
ScriptLine key(int key, platform::Key named) {
  ScriptLine l = line(Command::key, 0, 0, false, 0);
  l.key = key;
  l.named = named;
  return l;
}

TEST(ScriptParse, EveryCommandWithItsDefaults) {
  // Values are told apart by how many there are: press takes one as BUTTONS, two as X Y and three
  // as both. Left out, BUTTONS is 1 for click and press but 7, all three buttons, for release.
  // Blanks around a file name or a text are dropped, while those inside are kept.
  const GoodLine cases[] = {
      {"click", line(Command::click, 0, 0, false, 1)},
      {"click 10 20", line(Command::click, 10, 20, true, 1)},
      {"press", line(Command::press, 0, 0, false, 1)},
      {"press 4", line(Command::press, 0, 0, false, 4)},
      {"press 639 479", line(Command::press, 639, 479, true, 1)},
      {"press 0 0 3", line(Command::press, 0, 0, true, 3)},
      {"release", line(Command::release, 0, 0, false, 7)},
      {"release 2", line(Command::release, 0, 0, false, 2)},
      {"move 5 6", line(Command::move, 5, 6, true, 0)},
      {"wait 0", line(Command::wait, 0, 0, false, 0, 0)},
      {"wait 1500", line(Command::wait, 0, 0, false, 0, 1500)},
      {"shot start.png", line(Command::shot, 0, 0, false, 0, 0, "start.png")},
      {"dump  out/my state.json  ", line(Command::dump, 0, 0, false, 0, 0, "out/my state.json")},
      {"  \tclick\t1 2  # a comment", line(Command::click, 1, 2, true, 1)},
      {"wait 5\r", line(Command::wait, 0, 0, false, 0, 5)},
      {"type  hello, world!  ", typed("hello, world!")},
      {"key return", key(platform::ConsoleInput::kReturn, platform::Key::enter)},
      {"key backspace", key(platform::ConsoleInput::kBackspace, platform::Key::backspace)},
      {"key space", key(' ', platform::Key::space)},
      {"key 0", key('0', platform::digit_key(0))},
      {"key z", key('z', platform::letter_key('z'))},
      {"key shift+tab", key(0, platform::Key::shift_tab)},  // types nothing on the console
      {"key down", key(0, platform::Key::down)},
      {"key f3", key(0, platform::Key::f3)},
  };
  for (const GoodLine& c : cases) {
    std::vector<ScriptLine> lines = rig::parse_script(c.text);
    // Has to stop the test on failure, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    expect_same(lines[0], c.expected, c.text);
  }
}

TEST(ScriptParse, CommentsAndBlankLinesKeepTheLineNumbers) {
  auto lines = rig::parse_script("# a script\n\n   \nclick\n# more\nwait 10 # ten\n\nmove 1 1");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 4);
  EXPECT_EQ(lines[1].number, 6);
  EXPECT_EQ(lines[1].ms, 10);
  EXPECT_EQ(lines[2].number, 8);
  EXPECT_TRUE(rig::parse_script("").empty());
  EXPECT_TRUE(rig::parse_script("# nothing\n\n").empty());
}

TEST(ScriptParse, ErrorsNameTheLineAndTheProblem) {
  struct Bad {
    const char* text;
    int line;
    // Looked for anywhere in the message, so a case may give just the part that matters to it.
    const char* problem;
  };
  // The ranges are tried just past their ends: 640 and 480 for a position, 0 and 8 for BUTTONS. A
  // number too long for an integer is refused like any other bad value, and a comment is cut off
  // before a file name is looked for, so "dump   # no name" has none.
  const Bad cases[] = {
      {"clik", 1, "unknown command 'clik'"},
      {"Click", 1, "unknown command"},
      {"click 1", 1, "click takes no values or X Y"},
      {"click 1 2 3", 1, "click takes no values or X Y"},
      {"click 640 0", 1, "X must be a whole number from 0 to 639, not '640'"},
      {"click 0 480", 1, "Y must be a whole number from 0 to 479"},
      {"click -1 0", 1, "X must be"},
      {"click 1.5 2", 1, "X must be"},
      {"press 0", 1, "BUTTONS must be a whole number from 1 to 7, not '0'"},
      {"press 1 2 8", 1, "BUTTONS must be"},
      {"press 1 2 3 4", 1, "press takes [X Y] [BUTTONS]"},
      {"release 1 2", 1, "release takes [BUTTONS]"},
      {"release x", 1, "BUTTONS must be"},
      {"move 1", 1, "move takes X Y"},
      {"move", 1, "move takes X Y"},
      {"wait", 1, "wait takes MS"},
      {"wait -5", 1, "MS must be"},
      {"wait 10ms", 1, "MS must be"},
      {"wait 99999999999999999999", 1, "MS must be"},
      {"shot", 1, "shot needs a file name"},
      {"dump   # no name", 1, "dump needs a file name"},
      {"shot out/", 1, "names a directory"},
      {"type", 1, "type needs a text"},
      {"type caf\xC3\xA9", 1, "printable ASCII characters only"},
      {"type a\tb", 1, "printable ASCII characters only"},
      {"key", 1, "key takes the name of one key"},
      {"key enter", 1, "'enter' is not a key: tab, shift+tab"},
      {"key Tab", 1, "'Tab' is not a key"},
      {"key f4", 1, "'f4' is not a key"},
      {"key return backspace", 1, "key takes the name of one key"},
      {"click\n\n# fine\nwait 1 2", 4, "wait takes MS"},
  };
  for (const Bad& c : cases) {
    try {
      rig::parse_script(c.text);
      // Reached only when parse_script did not throw.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const rig::ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      std::string what = e.what();
      // rfind from position 0 can match only at the start, so this requires the line number to
      // open the message.
      EXPECT_EQ(what.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << c.text << " -> " << what;
    }
  }
}

// parse_script sets the standard: the reader must give the same lines with the same numbers, one
// by one, and then nothing.
TEST(ScriptParse, ReaderOfAStreamReadsWhatTheTextParses) {
  const char* texts[] = {"click 1 2\r\n# note\n\nwait 5\nshot a b.png", "move 3 4\n\n",
                         "press\nrelease\n   # only a comment", ""};
  for (const char* text : texts) {
    std::istringstream in(text);
    rig::ScriptReader reader(in);
    for (const ScriptLine& want : rig::parse_script(text)) {
      std::optional<ScriptLine> got = reader.next();
      // Checked before *got is used; an empty optional means the reader stopped too early.
      ASSERT_TRUE(got) << text;
      expect_same(*got, want, text);
    }
    EXPECT_FALSE(reader.next()) << text;
  }
  std::istringstream bad("click\n\nwait x");
  rig::ScriptReader reader(bad);
  // The faulty third line must not spoil the first: the reader throws only when it gets there, on
  // the second call.
  reader.next();
  try {
    reader.next();
    ADD_FAILURE() << "accepted 'wait x'";
  } catch (const rig::ScriptError& e) {
    EXPECT_EQ(e.line(), 3);
  }
}

// ---- Small programs on the emulated PC -------------------------------------------------------

// Starts 640 x 480 graphics: a screen is only shown while graphics are on.
void start_graphics(Context& c) {
  int driver = platform::DETECT, mode = 0;
  // The driver is registered before initgraph, so that initgraph can use the one linked into the
  // program.
  c.gr.registerbgidriver(platform::linked_egavga_driver);
  c.gr.initgraph(driver, mode, "");
}
// Function 0 of the mouse driver resets it and answers 0xFFFF in AX if a mouse is there; the cast
// turns that into -1. The reset also starts the script's clock, so a program has to call this
// before the script's mouse events can fall due.
int mouse_reset(Pc& pc) {
  return static_cast<std::int16_t>(pc.mouse({0, 0, 0, 0}).ax);
}
// Function 5 returns the buttons held now in AX, the presses of the given button since the last
// such query in BX, and the place of the last one in CX and DX. Asking resets the count, so a
// press is reported once.
MouseRegs query(Pc& pc, int button = 0) {
  return pc.mouse({5, button, 0, 0});
}
// Queries until a left press is counted, as the game's click wait does.
MouseRegs wait_press(Pc& pc) {
  // Once the script is used up, the run is ended from within the query, so this loop does not spin
  // for ever. BX may be more than 1 if several presses came before the query.
  MouseRegs r;
  do r = query(pc);
  while (r.bx == 0);
  return r;
}

// One answer of wait_press with the host's time at which it came: `count` is BX, and x and y are
// CX and DX.
struct Press {
  platform::Micros at;
  int count, x, y;
  // Lets whole vectors be compared in one expectation; the operator below makes a mismatch
  // readable.
  bool operator==(const Press&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Press& p) {
  return os << "{" << p.at << " us, " << p.count << " at " << p.x << "," << p.y << "}";
}

// Resets the mouse after `lead_ms`, optionally waits `delay_ms` once, then records every
// press it is told about until the run ends.
rig::Program press_recorder(std::vector<Press>& seen, unsigned lead_ms = 0, unsigned delay_ms = 0) {
  // `seen` is captured by reference, so the caller's vector must outlive the run. The lead passes
  // before the reset and only moves the script's start; the delay passes after it, while script
  // lines are already falling due.
  return [&seen, lead_ms, delay_ms](Context& c) {
    if (lead_ms) c.pc.delay(lead_ms);
    mouse_reset(c.pc);
    if (delay_ms) c.pc.delay(delay_ms);
    for (;;) {
      MouseRegs r = wait_press(c.pc);
      seen.push_back({c.pc.host().now(), r.bx, r.cx, r.dx});
    }
    // Not reached, but it gives the lambda the int result that a program needs.
    return 0;
  };
}

TEST(ScriptTiming, LinesFallDueOneAfterAnother) {
  struct Case {
    const char* name;
    const char* script;
    unsigned lead_ms, delay_ms;
    std::vector<Press> expected;
  };
  // A click takes 40 ms, 20 for the press and 20 for the release; press, release and move take 20
  // each. In the second case the first click ends at 40 and the wait at 140, the next click ends
  // at 180, press, release and move fill the time to 240, and the last click lands where the move
  // left the pointer.
  const std::vector<Case> cases = {
      {"the first line is due at the mouse reset", "click 1 2", 300, 0, {{300'000, 1, 1, 2}}},
      {"the clock jumps to the next due line while the program waits",
       "click 1 2\nwait 100\nclick 3 4\npress 5 6\nrelease\nmove 9 9\nclick",
       0,
       0,
       {{0, 1, 1, 2}, {140'000, 1, 3, 4}, {180'000, 1, 5, 6}, {240'000, 1, 9, 9}}},
      {"presses during a delay merge: two counted, the last one's position",
       "click 1 2\nclick 3 4",
       0,
       500,
       {{500'000, 2, 3, 4}}},
      {"an event due exactly at a delay's end counts before the next query",
       "wait 100\nclick 7 8",
       0,
       100,
       {{100'000, 1, 7, 8}}},
      {"events after a delay still wait their turn",
       "click 1 2\nwait 100\nclick 3 4",
       0,
       50,
       {{50'000, 1, 1, 2}, {140'000, 1, 3, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<Press> seen;
    test::RigRun run = run_rig(c.script, press_recorder(seen, c.lead_ms, c.delay_ms));
    // The recorder never returns by itself, so running out of script is the expected end.
    EXPECT_EQ(run.status, rig::kScriptUsedUp) << c.name << "\n" << run.errors;
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

TEST(ScriptTiming, PressWithoutPositionActsAtThePointer) {
  std::vector<MouseRegs> seen;
  auto program = [&](Context& c) {
    mouse_reset(c.pc);
    // The press is due at the reset, but it is taken only when the program waits. By then function
    // 4 has moved the pointer, so the press is reported at 100,50.
    c.pc.mouse({4, 0, 100, 50});  // the program puts the pointer here
    seen.push_back(wait_press(c.pc));
    seen.push_back(wait_press(c.pc));
    return 0;
  };
  test::RigRun run = run_rig("press\nrelease\nmove 30 40\nclick", program);
  EXPECT_EQ(run.status, 0) << run.errors;
  // The elements are read below, so a wrong size has to stop the test.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].cx, 100);
  EXPECT_EQ(seen[0].dx, 50);
  EXPECT_EQ(seen[1].cx, 30);
  EXPECT_EQ(seen[1].dx, 40);
}

TEST(ScriptTiming, ButtonMasksPressAndReleaseEachButton) {
  std::vector<std::pair<int, int>> held_and_left_presses;
  auto program = [&](Context& c) {
    mouse_reset(c.pc);
    for (int i = 0; i < 4; ++i) {
      c.pc.delay(20);
      MouseRegs r = query(c.pc);
      held_and_left_presses.emplace_back(r.ax, r.bx);
    }
    return 0;
  };
  // Due at 20, 40, 60 and 80: each delay ends at one of them and takes it.
  test::RigRun run = run_rig("wait 20\npress 6\npress 1\nrelease 2\nrelease", program);
  EXPECT_EQ(run.status, 0) << run.errors;
  // The masks add 1 for left, 2 for right and 4 for middle: 6 is held first, adding 1 makes 7,
  // releasing 2 leaves 5, and a bare release lets everything go. The left press shows up in one
  // query only, because asking clears the count.
  std::vector<std::pair<int, int>> expected = {{6, 0}, {7, 1}, {5, 0}, {0, 0}};
  EXPECT_EQ(held_and_left_presses, expected);
}

// Draws colour 1, delays, queries the mouse once (not yet a wait for input), draws colour 2,
// then waits for clicks until the run ends. Pixel (0, 0) of a shot tells which screen it saw.
rig::Program two_screens(unsigned delay_ms, std::vector<platform::Micros>* presses = nullptr) {
  return [delay_ms, presses](Context& c) {
    start_graphics(c);
    mouse_reset(c.pc);
    c.gr.putpixel(0, 0, 1);
    c.pc.delay(delay_ms);
    // If this single query counted as a wait for input, an overdue shot would be taken here and
    // show colour 1 instead of 2.
    query(c.pc);
    c.gr.putpixel(0, 0, 2);
    for (;;) {
      wait_press(c.pc);
      // A null pointer means that the caller does not want the times.
      if (presses) presses->push_back(c.pc.host().now());
    }
    return 0;
  };
}

TEST(ScriptTiming, ShotsInsideADelayAndAtTheNextWaitForInput) {
  struct Case {
    const char* name;
    const char* script;
    int pixel;
  };
  // A delay takes the shots due after its start and up to its end, the end included: with a delay
  // of 100, those at 50 and 100 see colour 1, those at 0 and 150 see colour 2.
  const Case cases[] = {
      {"due inside the delay: the screen during it", "wait 50\nshot a", 1},
      {"due at the delay's end: still inside it", "wait 100\nshot a", 1},
      {"due at the delay's start: at the next wait for input", "shot a", 2},
      {"due after the delay: at the wait for input it falls in", "wait 150\nshot a", 2},
  };
  for (const Case& c : cases) {
    test::RigRun run = run_rig(c.script, two_screens(100));
    EXPECT_EQ(run.status, rig::kScriptUsedUp) << c.name << "\n" << run.errors;
    // operator[] would add an empty picture for a missing name, and reading its first pixel would
    // go out of bounds.
    ASSERT_EQ(run.shots.count("a"), 1u) << c.name;
    EXPECT_EQ(run.shots["a"].pixels[0], c.pixel) << c.name;
  }
}

TEST(ScriptTiming, ShotTakenLateMovesTheLaterLines) {
  std::vector<platform::Micros> presses;
  // The shot itself takes no time, so the first click runs from 200 to 240 and the wait of 60 puts
  // the second at 300.
  test::RigRun run = run_rig("shot a\nclick 1 1\nwait 60\nclick 2 2", two_screens(200, &presses));
  EXPECT_EQ(run.status, rig::kScriptUsedUp) << run.errors;
  EXPECT_EQ(run.shots["a"].pixels[0], 2);
  // Due at 0, taken at 200: the clicks come at 200 and 300, not at 0 and 100.
  EXPECT_EQ(presses, (std::vector<platform::Micros>{200'000, 300'000}));
}

TEST(ScriptTiming, ShotsDuringATuneSeeEachStep) {
  auto tune = [](Context& c) {
    start_graphics(c);
    mouse_reset(c.pc);
    // The steps cover 0 to 15, 15 to 30 and 30 to 45 ms. The shots fall due at 5, 20 and 35, one
    // in each, and are taken inside the delays, as this program never waits for input.
    for (int step = 1; step <= 3; ++step) {
      c.gr.putpixel(0, 0, step);
      c.pc.sound(static_cast<unsigned>(100 * step));
      c.pc.delay(15);
    }
    c.pc.nosound();
    return 0;
  };
  test::RigRun run = run_rig("wait 5\nshot a\nwait 15\nshot b\nwait 15\nshot c", tune);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.shots["a"].pixels[0], 1);
  EXPECT_EQ(run.shots["b"].pixels[0], 2);
  EXPECT_EQ(run.shots["c"].pixels[0], 3);
}

// ---- Statuses ------------------------------------------------------------------------------

// Resets the mouse, then ends with status 7 after `presses` left presses.
rig::Program leave_after(int presses) {
  return [presses](Context& c) {
    mouse_reset(c.pc);
    // Adds up the counts instead of the answers, so presses merged into one answer still count in
    // full.
    for (int seen = 0; seen < presses;) seen += wait_press(c.pc).bx;
    return 7;
  };
}

TEST(ScriptStatus, UsedUpLinesLeftAndTheProgramsOwn) {
  struct Case {
    const char* name;
    const char* script;
    int presses;
    int status;
    const char* error;
  };
  // The program's own 7 passes through only when no line is left to start. A line counts as used
  // once it has begun, so a click still waiting for its release is not left over. Blank and
  // comment lines are skipped when the next line is named: in the third case that is 4, not 2.
  const Case cases[] = {
      {"used up while the program waits", "click\nwait 10", 2, 100, ""},
      {"no script at all", "", 1, 100, ""},
      {"the program ends with lines left", "click\n\n# two more\nclick\nwait 5", 1, 65,
       "with script lines left, from line 4"},
      {"a line not yet started is left", "click\nshot end.png", 1, 65, "from line 2"},
      {"a click whose release is pending is not left", "click", 1, 7, ""},
      {"every line used", "click\nclick", 2, 7, ""},
  };
  for (const Case& c : cases) {
    test::RigRun run = run_rig(c.script, leave_after(c.presses));
    EXPECT_EQ(run.status, c.status) << c.name;
    // Where a case names no error, the run must not have written one.
    if (*c.error)
      EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.name << ": " << run.errors;
    else
      EXPECT_EQ(run.errors, "") << c.name;
  }
}

TEST(ScriptStatus, MalformedScriptStopsBeforeTheProgram) {
  bool ran = false;
  // The error is on the second line, yet the good first line must not start the program either.
  test::RigRun run = run_rig("click\nflick", [&](Context&) {
    ran = true;
    return 0;
  });
  EXPECT_EQ(run.status, rig::kBadScript);
  EXPECT_EQ(run.errors, "line 2: unknown command 'flick'");
  EXPECT_FALSE(ran);
}

TEST(ScriptStatus, NoPointingDeviceMeansNoDriver) {
  // The two results differ from 0 and from the rig's own statuses, so neither can come from a run
  // that ended some other way.
  auto reset_result = [](Context& c) { return mouse_reset(c.pc) == -1 ? 10 : 20; };
  EXPECT_EQ(run_rig("", reset_result).status, 10);
  EXPECT_EQ(run_rig("", reset_result, {.no_mouse = true}).status, 20);
}

TEST(ScriptStatus, CaptureThatCannotBeWrittenEndsTheRun) {
  test::ScratchDirectory scratch;
  const auto& dir = scratch.path();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // run. As it is a plain file, no picture can be written beneath it.
  std::ofstream(dir / "plain") << "a file, not a directory";
  std::string script = "click\nshot " + (dir / "plain" / "a.png").string() + "\nclick";
  // Were the failed shot passed over, the second click would let the program end with 7.
  test::RigRun run = run_rig(script, leave_after(2));
  EXPECT_EQ(run.status, rig::kCannotWrite);
  EXPECT_NE(run.errors.find("line 2: "), std::string::npos) << run.errors;
}

// ---- Tones, console, calendar ----------------------------------------------------------------

TEST(ScriptRun, ToneLogFollowsTheVirtualClock) {
  auto program = [](Context& c) {
    mouse_reset(c.pc);
    c.pc.nosound();  // already silent: no change
    c.pc.sound(440);
    c.pc.delay(10);
    c.pc.sound(440);  // the same tone: no change
    c.pc.delay(10);
    c.pc.nosound();
    wait_press(c.pc);
    while (query(c.pc).ax != 0) {
    }
    // The release came while the program waited, 20 ms after the PC's own time: the tone
    // starts when it is called for.
    c.pc.sound(1000);
    // The PC's own time still stands at 20 here, so this delay of 50 ends at 70, and the tone
    // logged from 40 sounds for 30 ms.
    c.pc.delay(50);
    c.pc.nosound();
    return 0;
  };
  test::RigRun run = run_rig("wait 20\nclick", program);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::ostringstream log;
  for (const platform::ToneChange& tone : run.tones) rig::write_tone(log, tone);
  // The pitches are those the PC's timer can make: its clock of about 1,193,180 Hz is divided by a
  // whole number. For 440 Hz that is 2711, giving 440.13; for 1000 Hz it is 1193, giving 1000.15.
  EXPECT_EQ(log.str(),
            "0 440.13\n"
            "20 0.00\n"
            "40 1000.15\n"
            "70 0.00\n");
}

// The rig reads its script and writes its tone log as the run goes, so neither is ever held
// whole: an endless script ends when the program does, and the log is out before the end.
TEST(ScriptRun, ScriptAndToneLogStreamAsTheRunGoes) {
  int pulled = 0;
  // Never returns an empty optional, so a rig that tried to read the script to its end first would
  // not come back. The counter shows how far ahead it reads.
  rig::ScriptSource endless = [&]() -> std::optional<ScriptLine> {
    ++pulled;
    return line(Command::move, 1, 1, true, 0);
  };
  std::ostringstream log;
  std::string log_before_the_end;
  auto program = [&](Context& c) {
    mouse_reset(c.pc);
    c.pc.sound(440);
    c.pc.delay(100);  // five moves of 20 ms
    c.pc.nosound();
    // Copied while the program is still running: a log written only at the end would be empty
    // here.
    log_before_the_end = log.str();
    return 0;
  };
  rig::RigSettings settings;
  settings.tone_log = &log;
  std::istringstream in;
  std::ostringstream out, err;
  rig::RigResult result = rig::run_script(endless, settings, program, in, out, err);
  // The source always has another line, so the program ends with lines left.
  EXPECT_EQ(result.status, rig::kLinesLeft);
  EXPECT_LE(pulled, 8);
  EXPECT_EQ(log_before_the_end, "0 440.13\n100 0.00\n");
  EXPECT_TRUE(result.tones.empty());  // kept only when asked
}

TEST(ScriptRun, ConsoleAndCalendarTime) {
  auto program = [](Context& c) {
    std::string read;
    for (int ch; (ch = c.pc.getchar()) != -1;) read += static_cast<char>(ch);
    c.pc.write("read " + read + "\n");
    c.pc.write_error("an error line\n");
    std::int64_t before = c.pc.time();
    c.pc.sleep(3);
    // Packs two checks into one status: the three seconds slept give the tens, and the start at
    // 5001 gives 1, so 31 in all.
    return static_cast<int>(c.pc.time() - before) * 10 + static_cast<int>(before - 5000);
  };
  test::RigRun run = run_rig("", program, {.stdin_text = "xy\n", .calendar_time = 5001});
  EXPECT_EQ(run.status, 31);
  EXPECT_EQ(run.console, "read xy\n\n");
  EXPECT_EQ(run.errors, "an error line\n");
}

// ---- Dumps ---------------------------------------------------------------------------------

bool has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

// ---- The console ---------------------------------------------------------------------------

// Prompts, reads a line, and then waits for one press, noting what it read and when.
struct ReadThenPress {
  std::string read, screen;
  // -1 marks a moment not reached, since 0 is a real time: a read from standard input can end at
  // 0.
  platform::Micros read_at = -1, pressed_at = -1;

  rig::Program program(int delay_ms = 0) {
    // The lambda keeps `this`, so the object has to outlive the run. `read` is only ever added to,
    // so use a new object for a new run.
    return [this, delay_ms](Context& c) {
      c.pc.write("? ");
      c.pc.flush();
      // Stops at Return as well as at the end of input, so one line is taken and the rest stays
      // unread.
      for (int ch; (ch = c.pc.getchar()) != -1 && ch != '\n';) read += static_cast<char>(ch);
      read_at = c.pc.host().now();
      screen = c.pc.text_screen().row_text(0);
      c.pc.delay(static_cast<unsigned>(delay_ms));
      // Comes after the read, so a script with no keys to type starts its clock only here, after
      // the delay.
      mouse_reset(c.pc);
      wait_press(c.pc);
      pressed_at = c.pc.host().now();
      return 0;
    };
  }
};

TEST(ScriptConsole, KeysAreTypedWhileTheProgramReadsItsConsole) {
  ReadThenPress r;
  // After the wait the keys fall due at 100, 120, 140 and 160. The shot takes no time, Return
  // comes at 180 and the click at 200. Standard input holds a line too, which must stay unread
  // while the script has keys.
  test::RigRun run =
      run_rig("wait 100\ntype ab\nkey backspace\ntype c\nshot typed\nkey return\nclick",
              r.program(), {.stdin_text = "from standard input\n"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(r.read, "ac");
  EXPECT_EQ(r.screen, "? ac");
  EXPECT_EQ(run.console, "? ");   // the echo is the text screen's alone
  EXPECT_EQ(r.read_at, 180'000);  // Return falls due after the wait and four keys of 20 ms
  EXPECT_EQ(r.pressed_at, 200'000);
  ASSERT_EQ(run.shots.count("typed"), 1u);
  // Taken while the console is being read, so the picture is of the text screen and has its
  // height.
  EXPECT_EQ(run.shots["typed"].height, platform::TextScreen::kHeight);
}

TEST(ScriptConsole, WithNoKeysToTypeNextTheReadTakesStandardInputAtOnce) {
  // The script starts at the mouse reset, as without a console.
  ReadThenPress r;
  test::RigRun run = run_rig("click", r.program(50), {.stdin_text = "yes\nno\n"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(r.read, "yes");
  // Reading from standard input takes no virtual time, and the click waits for the mouse reset
  // after the delay of 50.
  EXPECT_EQ(r.read_at, 0);
  EXPECT_EQ(r.pressed_at, 50'000);

  // Keys that run out before Return leave the read to standard input, here at its end.
  ReadThenPress partly;
  run = run_rig("type ab\nclick", partly.program());
  EXPECT_EQ(run.status, 0) << run.errors;
  // The two letters were echoed but never entered with Return, so the program does not get them;
  // it sees only the end of standard input.
  EXPECT_EQ(partly.read, "");
  EXPECT_EQ(partly.screen, "? ab");
  EXPECT_EQ(partly.read_at, 20'000);  // when the second key fell due
}

TEST(ScriptDump, NamesEveryFieldWithItsValue) {
  auto program = [](Context& c) {
    mouse_reset(c.pc);
    c.state.current_line = 3;
    c.state.secret = {1, 2, 3, 4, 5, 6, 7, -1};
    c.layout.board_right = 314;
    // One value that a float holds exactly and one that it does not: 0.1f has to come out as 0.1,
    // without the digits of its rounding error.
    c.layout.title_y = 12.5f;
    c.layout.reveal_y = 0.1f;
    c.layout.cheat_button = ButtonRect::from_bounds(1, 2, 3, 4);
    c.gr.setcolor(63);
    // The dump is due at the reset but is taken at this wait, after the fields have been set.
    wait_press(c.pc);
    return 0;
  };
  test::RigRun run = run_rig("dump d.json", program);
  EXPECT_EQ(run.status, rig::kScriptUsedUp) << run.errors;
  const std::string& json = run.dumps["d.json"];
  EXPECT_TRUE(has(json, "\"current_line\": 3,")) << json;
  EXPECT_TRUE(has(json, "\"secret\": [1,2,3,4,5,6,7,-1],"));
  EXPECT_TRUE(has(json, "\"palette\": [14,1,4,0,5,15,3,2,13,10],"));
  EXPECT_TRUE(has(json, "\"board_right\": 314,"));
  EXPECT_TRUE(has(json, "\"title_y\": 12.5,"));
  EXPECT_TRUE(has(json, "\"reveal_y\": 0.1,"));
  EXPECT_TRUE(has(json, "\"cheat_button\": {\"left\":1,\"top\":2,\"right\":3,\"bottom\":4},"));
  EXPECT_TRUE(has(json, "\"getmaxx\": 639,"));
  EXPECT_TRUE(has(json, "\"getmaxy\": 479,"));
  // Matches through the closing brace, so the colour has to be the last field.
  EXPECT_TRUE(has(json, "\"color\": 63\n}\n"));
  EXPECT_TRUE(run.files_written.empty());
}

// Each byte of `record` changed in turn: whenever the change makes a different record (not
// padding), the dump must differ too, so a field the dump leaves out shows up here.
template <class Record>
void expect_dump_covers(Context& c, Record& record, const char* name) {
  // The bytes are copied in and out with memcpy, which is allowed only for such types. `record`
  // must be part of `c`, or changing it could not show in the dump.
  static_assert(std::is_trivially_copyable_v<Record>);
  const Record base = record;
  const std::string base_json = rig::state_json(c);
  for (std::size_t k = 0; k < sizeof(Record); ++k) {
    // Starts from the base in each round, so one byte at a time differs. XOR with a value other
    // than 0 is sure to change that byte.
    unsigned char bytes[sizeof(Record)];
    std::memcpy(bytes, &base, sizeof(Record));
    bytes[k] ^= 0x5A;
    std::memcpy(&record, bytes, sizeof(Record));
    if (record == base) continue;
    EXPECT_NE(rig::state_json(c), base_json) << name << " byte " << k;
  }
  // Puts the context's own record back, so the next record is checked against an unchanged one.
  record = base;
}

TEST(ScriptDump, CoversEveryFieldOfTheRecords) {
  platform::HeadlessHost host({}, std::cin, std::cout, std::cerr);
  Pc pc(host);
  Context c(pc);
  expect_dump_covers(c, c.state, "GameState");
  expect_dump_covers(c, c.layout, "Layout");
}

// ---- Files ---------------------------------------------------------------------------------

class ScriptFiles : public testing::Test {
 protected:
  // Must stay ahead of dir_: members are set up in the order of their declaration, and dir_ refers
  // to the path inside this one.
  test::ScratchDirectory scratch_;
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(ScriptFiles, NamesWithADirectoryAreWrittenBareNamesKeptInMemory) {
  std::filesystem::create_directories(dir_ / "new" / "dir");
  std::string shot = (dir_ / "new" / "dir" / "s.png").string();
  std::string dump = (dir_ / "d.json").string();
  test::RigRun run =
      run_rig("shot " + shot + "\ndump " + dump + "\nshot bare.png", two_screens(10));
  EXPECT_EQ(run.status, rig::kScriptUsedUp) << run.errors;
  // In the order of the script, and without the bare name, which is found in `shots` alone.
  EXPECT_EQ(run.files_written, (std::vector<std::string>{shot, dump}));
  EXPECT_EQ(platform::read_png(shot), run.shots[shot]);
  EXPECT_EQ(run.shots[shot].width, 640);
  EXPECT_EQ(run.shots[shot].height, 480);
  std::ifstream file(dump);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, run.dumps[dump]);
  EXPECT_EQ(run.shots.count("bare.png"), 1u);
}

TEST_F(ScriptFiles, BareNamesAreWrittenToTheCurrentDirectoryWhenAsked) {
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  test::RigRun run = run_rig("shot bare.png", two_screens(10), {.write_every_file = true});
  // The current directory belongs to the whole process, so it is put back right after the run; the
  // picture is then read by its full path.
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.files_written, (std::vector<std::string>{"bare.png"}));
  EXPECT_EQ(platform::read_png((dir_ / "bare.png").string()), run.shots["bare.png"]);
}

// ---- The harness ---------------------------------------------------------------------------

TEST_F(ScriptFiles, GoldenComparisonIsExactAndRegeneratesOnRequest) {
  test::ScopedEnvironment regenerate("KELVORA_REGENERATE_GOLDENS");
  // Cleared first, because a setting inherited from the caller would write the missing golden
  // instead of reporting it.
  regenerate.clear();
  platform::IndexedImage image = run_rig("", two_screens(10)).final_screen;
  ASSERT_EQ(image.height, 480);

  auto missing = test::matches_golden(image, "pic", dir_);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(has(missing.message(), "scripts/regenerate-goldens")) << missing.message();

  // With the variable set, the picture is stored and accepted; once it is cleared, the same
  // picture has to match what was stored.
  regenerate.set("1");
  EXPECT_TRUE(test::matches_golden(image, "pic", dir_));
  regenerate.clear();
  EXPECT_TRUE(test::matches_golden(image, "pic", dir_));

  platform::IndexedImage changed = image;
  // Row 2, column 3 of a 640-wide picture; the message gives the column first, as (3, 2).
  changed.pixels[2 * 640 + 3] = 9;
  auto differs = test::matches_golden(changed, "pic", dir_);
  EXPECT_FALSE(differs);
  EXPECT_TRUE(has(differs.message(), "1 pixels differ; the first at (3, 2) is 9, the golden's 0"))
      << differs.message();

  // Starts again from the unchanged picture, so only the palette differs: equal pixel numbers are
  // not enough for a match.
  changed = image;
  changed.palette[0] = 0x0000AA;
  EXPECT_FALSE(test::matches_golden(changed, "pic", dir_));
}

TEST(ScriptGame, HarnessRunsTheGameWithItsArguments) {
  // Without a mouse the game stops early with status 2, yet its state already holds the ten lines
  // of -h10, and the final screen has the 350 lines that -e brings.
  test::RigRun run = run_rig("", {"-h10", "-e"}, {.no_mouse = true});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(has(run.console, "hit return to continue...")) << run.console;
  EXPECT_TRUE(has(run.console, "needs a mouse")) << run.console;
  EXPECT_EQ(run.state.line_count, 10);
  EXPECT_EQ(run.final_screen.height, 350);
}

}  // namespace
}  // namespace kelvora
