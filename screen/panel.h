// The control panel: the grey field with its cyan frame, the title, the palette hint, the
// palette discs and the six command buttons; and the mark of the selected palette entry.
#pragma once

#include <string_view>

namespace kelvora {

struct Context;

inline constexpr std::string_view kTitle = "KELVORA";
inline constexpr std::string_view kPaletteHint = " choose one of available colors by clicking...";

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
