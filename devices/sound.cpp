// The speaker's sounds, each a fixed sequence of tones timed by waits.
#include "devices/sound.h"

namespace kelvora {

// Seven 5 ms bursts of 33 Hz, 1 ms apart.
void error_beep(platform::Pc& pc) {
  for (int i = 0; i < 7; ++i) {
    pc.sound(33);
    pc.delay(5);
    pc.nosound();
    pc.delay(1);
  }
}

// Three sweeps up to 1900 Hz, then one up to 5900 Hz, 15 ms a step. sound(0) changes nothing,
// so each sweep after the first holds the previous sweep's last tone for one more step.
void win_tune(platform::Pc& pc) {
  for (int sweep = 0; sweep < 3; ++sweep) {
    for (unsigned f = 0; f < 2000; f += 100) {
      pc.sound(f);
      pc.delay(15);
    }
  }
  for (unsigned f = 0; f < 6000; f += 100) {
    pc.sound(f);
    pc.delay(15);
  }
  pc.nosound();
}

// A falling sweep from 2000 Hz in steps of 3, 1 ms each.
void loss_tune(platform::Pc& pc) {
  for (int f = 2000; f > 0; f -= 3) {
    pc.sound(static_cast<unsigned>(f));
    pc.delay(1);
  }
  pc.nosound();
}

}  // namespace kelvora
