// The three sounds of the PC speaker: the error beep, the win tune and the loss tune.
#pragma once

#include "platform/pc.h"

namespace kelvora {

void error_beep(platform::Pc& pc);
void win_tune(platform::Pc& pc);
void loss_tune(platform::Pc& pc);

}  // namespace kelvora
