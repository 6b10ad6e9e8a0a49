// The message area below the command buttons: clearing it, the won and lost displays, and
// the choice between "play again" and "exit".
#pragma once

namespace kelvora {

struct Context;

// The radius of the secret's pegs in the lost display.
inline constexpr int kSecretPegRadius = 10;

void clear_message_area(Context& c);
void draw_end_buttons(Context& c);
void show_solved(Context& c);
void show_failed(Context& c);
// 'y' for "play again" (end_requested is reset), 'n' for "exit".
char ask_play_again(Context& c);

}  // namespace kelvora
