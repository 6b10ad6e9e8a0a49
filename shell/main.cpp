// The desktop program: Kelvora on the SDL host.
#include <iostream>
#include <string>
#include <vector>

#include "platform/hosts/sdl_host.h"
#include "shell/kelvora.h"
#include "shell/last_resort.h"

int main(int argc, char** argv) {
  // Installed first, so that it covers everything after it.
  kelvora::install_terminate_handler();
  return kelvora::run_guarded(
      [&] {
        // The host gets the arguments without the program name. Declaration order counts: context
        // is destroyed before pc, and pc before host.
        kelvora::platform::SdlHost host(std::vector<std::string>(argv + 1, argv + argc));
        kelvora::platform::Pc pc(host);
        kelvora::Context context(pc);
        int status = kelvora::run_kelvora(context, argc, argv);
        return host.hold_last_screen(status, [&] { return pc.present(); });
      },
      std::cerr);
}
