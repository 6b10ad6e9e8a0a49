// The control panel: the grey field with its cyan frame, the title, the palette hint, the
// palette discs and the six command buttons; and the mark of the selected palette entry.
#pragma once

#include <string_view>

namespace kelvora {

struct Context;

inline constexpr std::string_view kTitle = "KELVORA";
inline constexpr std::string_view kPaletteHint = " choose one of available colors by clicking...";

// The labels of the panel's buttons, and of the end display's two below them.
inline constexpr std::string_view kLineCompleteLabel = "line complete";
inline constexpr std::string_view kEraseLineLabel = "erase last line";
inline constexpr std::string_view kNewGameLabel = "new game";
inline constexpr std::string_view kEndGameLabel = "end game";
inline constexpr std::string_view kCheatLabel = "cheat";
inline constexpr std::string_view kStartGameLabel = "start game";
inline constexpr std::string_view kPlayAgainLabel = "play again";
inline constexpr std::string_view kExitLabel = "exit";

// A palette disc's radius, and the larger one of the selected entry.
inline constexpr int kPaletteDiscRadius = 9;
inline constexpr int kMarkedDiscRadius = 13;

void draw_control_panel(Context& c);
// Enlarges the disc of an offered colour and records it in selected_index; any other colour
// is refused with the error beep.
void mark_palette_entry(Context& c, int color);
// Returns the disc at selected_index to its normal size.
void unmark_palette_entry(Context& c);

// The centre of palette disc i.
int palette_disc_x(const Context& c, int i);
int palette_disc_y(const Context& c);

}  // namespace kelvora
