// The five game commands of the control panel, each with its press animation and, where it
// needs one, a confirmation dialog; and reveal_secret for "cheat".
#pragma once

namespace kelvora {

struct Context;

// The radius of the secret's pegs while "cheat" shows them.
inline constexpr int kRevealPegRadius = 5;

// 1 when the line is accepted, 0 when cancelled.
int command_line_complete(Context& c);
void command_erase_last_line(Context& c);
// 1 when a new game has been set up, 0 when cancelled.
int command_new_game(Context& c);
void command_cheat(Context& c);
// 1 when the player ended the game, 0 when cancelled.
int command_end_game(Context& c);
// Shows the secret in the message area for one second.
void reveal_secret(Context& c);
// The centre of the secret's peg p while "cheat" shows it.
int reveal_peg_x(const Context& c, int p);
int reveal_peg_y(const Context& c);

}  // namespace kelvora
