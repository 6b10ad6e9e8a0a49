// The entry routine: registration, the introduction, options, the start of graphics, the
// initial screen, the mouse check, the games, and every way out with its status.
#include "shell/kelvora.h"

#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/sound.h"
#include "screen/board.h"
#include "screen/layout.h"
#include "screen/panel.h"
#include "shell/game_loop.h"
#include "shell/options.h"

namespace kelvora {

using namespace platform;

namespace {

// Takes the program from its command line to an exit status. start_up registers the linked driver
// and fonts, shows the introduction, reads the options, opens graphics, draws the first screen and
// looks for a mouse, returning a status only when the run must stop there. run_kelvora then plays
// games until the player leaves, closes graphics and turns the outcome into a status; it also
// answers a RunEnded thrown along that path. The overload taking words builds a C-style argument
// array and passes it on.
constexpr std::string_view kIntro =
    "Kelvora V1.1,  may 1991.\n"
    "\n"
    "you may wish to change the default line and column numbers:\n"
    "start Kelvora with \"Kelvra -hn -vm\" , where n is the\n"
    "number of lines and m the number of columns...\n"
    "\n"
    "other possible options: -m allow multiple occurence of  same color\n"
    "                        -a talvorn's algorithm\n"
    "Finally the -cn options gives you n colors to choose from.\n"
    "\n"
    "Thank's for playing Kelvora...!\n"
    "\n"
    "hit return to continue...";

void print_intro(Pc& pc) {
  pc.write(kIntro);
  pc.flush();
}

// In words: the host's own reason when it has one.
std::string why_graphics_failed(Pc& pc, int result) {
  if (result == grNotDetected) {
    std::string why = pc.host().display_failure();
    return why.empty() ? "no display could be opened" : why;
  }
  return "the graphics mode is not supported";
}

}  // namespace

std::optional<int> start_up(Context& c, int argc, const char* const* argv,
                            const LinkedData& linked) {
  Graphics& gr = c.gr;
  if (gr.registerbgidriver(*linked.driver) < 0) return kStatusNotRegistered;
  if (gr.registerbgifont(*linked.triplex) < 0) return kStatusNotRegistered;
  if (gr.registerbgifont(*linked.small) < 0) return kStatusNotRegistered;

  print_intro(c.pc);
  error_beep(c.pc);
  c.pc.getchar();

  GraphicsRequest request;
  // Parsing has to precede initgraph, because -e replaces the DETECT request with a fixed driver
  // and mode.
  parse_options(c.state, request, argc, argv);
  int driver = request.graphics_driver, mode = request.graphics_mode;
  gr.initgraph(driver, mode, "");
  if (int result = gr.graphresult(); result < 0) {
    c.pc.write_error("Kelvora: the graphics screen could not be started: " +
                     why_graphics_failed(c.pc, result) + "\n");
    return kStatusNoGraphics;
  }

  // Parsed numbers can be any 16-bit value, so they are clamped before anything is laid out or
  // drawn: -h99 becomes 30 lines.
  clamp_settings(c.state);
  compute_layout(c);
  gr.setbkcolor(BLACK);
  gr.setcolor(BLACK);
  c.state.selected_color = c.state.palette[0];
  draw_screen_border(c);
  draw_board(c);
  draw_control_panel(c);

  if (mouse_reset(c.pc) != -1) {
    gr.closegraph();
    c.pc.write("Kelvora needs a mouse to be run, sorry...\n");
    c.pc.flush();
    return kStatusNoMouse;
  }
  mouse_show(c.pc);
  return std::nullopt;
}

int run_kelvora(Context& c, int argc, const char* const* argv, const LinkedData& linked) {
  try {
    // The test is whether a status is present, not its value, so a status of 0 would end the run
    // here too.
    if (std::optional<int> status = start_up(c, argc, argv, linked)) return *status;
    Outcome outcome = run_games(c);
    c.gr.closegraph();
    if (outcome == Outcome::won) return kStatusWon;
    c.pc.write("thank you for playing Kelvora, Jorvan\n");
    c.pc.flush();
    return kStatusLost;
  } catch (const RunEnded& ended) {
    // The desktop main reads this flag after the run and passes the cut point's digest to
    // end_session only when it is set.
    c.run_cut = true;
    c.gr.closegraph();
    c.pc.flush();
    return ended.status;
  }
}

int run_kelvora(Context& c, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"kelvora"};
  // These pointers refer into the strings of arguments, which must stay unchanged until the run
  // returns.
  for (const std::string& word : arguments) argv.push_back(word.c_str());
  argv.push_back(nullptr);  // argv[argc], as a C run-time leaves it
  // The closing null is left out of the count: two words make four entries and an argc of 3.
  return run_kelvora(c, static_cast<int>(argv.size()) - 1, argv.data());
}

}  // namespace kelvora
