// The desktop program: Kelvora on the SDL host.
#include "platform/hosts/sdl_host.h"
#include "shell/kelvora.h"

int main(int argc, char** argv) {
  kelvora::platform::SdlHost host;
  kelvora::platform::Pc pc(host);
  kelvora::Context context(pc);
  return kelvora::run_kelvora(context, argc, argv);
}
