// The message area below the command buttons: clearing it, the won and lost displays, and
// the choice between "play again" and "exit".
#pragma once

#include <string_view>

namespace kelvora {

struct Context;

// The radius of the secret's pegs in the lost display.
inline constexpr int kSecretPegRadius = 10;

// The texts of the won and lost displays.
inline constexpr std::string_view kSolvedText = "...that's it!";
inline constexpr std::string_view kFailedText = "bad luck...";
inline constexpr std::string_view kSecretCaption = "this is what you should have guess:";

void clear_message_area(Context& c);
void draw_end_buttons(Context& c);
void show_solved(Context& c);
void show_failed(Context& c);
// 'y' for "play again" (end_requested is reset), 'n' for "exit".
char ask_play_again(Context& c);

}  // namespace kelvora
