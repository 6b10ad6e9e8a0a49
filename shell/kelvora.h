// The program's entry routine: start-up, the games, and every way out with its status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"
#include "records/context.h"

namespace kelvora {

// The program's exit statuses; a host that ends the run early gives its own (platform/host.h).
inline constexpr int kStatusLost = 0;           // "exit" after a lost game, after the farewell
inline constexpr int kStatusNotRegistered = 1;  // the linked driver or a font failed its check
inline constexpr int kStatusNoMouse = 2;
inline constexpr int kStatusNoGraphics = 3;  // the graphics screen could not be started
inline constexpr int kStatusWon = 4;         // "exit" after a won game

// The driver and fonts the start-up registers; tests pass damaged copies.
struct LinkedData {
  const platform::DriverImage* driver = &platform::linked_egavga_driver;
  const platform::StrokeFont* triplex = &platform::linked_triplex_font;
  const platform::StrokeFont* small = &platform::linked_small_font;
};

// The start-up, up to the visible cursor on the drawn screen. Returns the exit status when the
// program must end there, or nothing when the games can begin.
std::optional<int> start_up(Context& c, int argc, const char* const* argv,
                            const LinkedData& linked = {});

// Runs the program on the context's PC with the given command line (argv[0] is the program
// name) and returns its exit status. A host that ends the run early (platform::RunEnded) is
// answered here too: graphics are left and the host's status is returned.
int run_kelvora(Context& c, int argc, const char* const* argv, const LinkedData& linked = {});
// The same with the program's arguments as words, without the program's name.
int run_kelvora(Context& c, const std::vector<std::string>& arguments);

}  // namespace kelvora
