// The web program: Kelvora on the web host, with the arguments the page passes to main.
#include <memory>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "platform/hosts/web_host.h"
#include "shell/kelvora.h"

int main(int argc, char** argv) {
  // The page's options line holds the host's words beside the game's; the page itself keeps
  // the line, so there is no environment or settings file to read.
  std::vector<std::string> problems;
  kelvora::platform::HostSettings settings;
  kelvora::platform::apply_arguments(settings, {argv + 1, argv + argc}, problems);
  kelvora::platform::WebHost host(settings);
  for (const std::string& problem : problems) host.write_error(problem + "\n");
  // The PC holds the whole framebuffer: it lives on the heap, not on the small web stack.
  auto pc = std::make_unique<kelvora::platform::Pc>(host);
  kelvora::Context context(*pc);
  kelvora::aids::Aids aids(context);
  const kelvora::aids::AidsInstalled installed(context, aids);
  const int status = kelvora::run_kelvora(context, argc, argv);
  pc->present();  // the last screen, the text screen after graphics, whatever the way out
  host.report_end(status);
  return status;
}
