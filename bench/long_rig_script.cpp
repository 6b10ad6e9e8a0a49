// Prints a rig script of N whole games (default 200) on the default board: each game starts,
// is ended through "end game" and its confirmation, plays the loss tune and is played again.
// bench/rig_memory runs the rig on such scripts to show that its memory stays flat.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/game_script.h"

int main(int argc, char** argv) {
  const long games = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  if (games < 1) {
    std::cerr << "usage: long_rig_script [GAMES]\n";
    return 64;
  }
  kelvora::test::GameScript game;
  // "end game" asks in a box at (50, 50); the loss tune has played out after 3 s.
  game.start_game().end_game().dialog_first(50, 50).wait(3000).play_again();
  for (long g = 0; g < games; ++g) std::cout << game.text();
  return 0;
}
