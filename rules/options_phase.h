// The options phase before each game: two radio pairs in the message area (unique or
// repeated colours; standard or talvorn's rating) and the "start game" button.
#pragma once

#include <string_view>

namespace kelvora {

struct Context;

// The radius of a radio circle's rim.
inline constexpr int kRadioRadius = 7;

// The caption beside each radio circle, and the hint below them (also the hint dialog's lines).
inline constexpr std::string_view kRepeatCaption = "colors may occure more than once";
inline constexpr std::string_view kUniqueCaption = "colors are unique";
inline constexpr std::string_view kTalvornCaption = "talvorn's rating algorithm";
inline constexpr std::string_view kStandardCaption = "standard rating algorithm";
inline constexpr std::string_view kStartHint1 = "choose options and start";
inline constexpr std::string_view kStartHint2 = "game with \"start game\" button";

void draw_options_panel(Context& c);
void toggle_rating_algorithm(Context& c);
void toggle_multiple_colors(Context& c);
// Returns when "start game" has been pressed.
void run_options_phase(Context& c);
void show_start_hint(Context& c);

// Where the radio circles are: one column, one circle for each choice.
int radio_x(const Context& c);
int unique_y(const Context& c);
int repeat_y(const Context& c);
int standard_y(const Context& c);
int talvorn_y(const Context& c);

}  // namespace kelvora
