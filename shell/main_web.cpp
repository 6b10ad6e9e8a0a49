// The web program: Kelvora on the web host, with the arguments the page passes to main.
#include <memory>

#include "platform/hosts/web_host.h"
#include "shell/kelvora.h"

int main(int argc, char** argv) {
  kelvora::platform::WebHost host;
  // The PC holds the whole framebuffer: it lives on the heap, not on the small web stack.
  auto pc = std::make_unique<kelvora::platform::Pc>(host);
  kelvora::Context context(*pc);
  const int status = kelvora::run_kelvora(context, argc, argv);
  host.report_end(status);
  return status;
}
