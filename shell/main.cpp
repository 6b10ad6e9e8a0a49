// The desktop program: Kelvora on the SDL host.
#include <iostream>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "platform/hosts/host_settings_file.h"
#include "platform/hosts/sdl_host.h"
#include "platform/os/os.h"
#include "shell/kelvora.h"
#include "shell/last_resort.h"

int main(int argc, char** argv) {
  kelvora::install_terminate_handler();
  return kelvora::run_guarded(
      [&] {
        // First: a request to end the run ends it at every point of the start.
        kelvora::os::EndingRequests ending_requests;
        const std::vector<std::string> words(argv + 1, argv + argc);
        const std::string settings_path = kelvora::platform::settings_file_path();
        kelvora::platform::SdlHost host(
            ending_requests,
            kelvora::platform::read_desktop_settings(settings_path, words, std::cerr),
            settings_path, words);
        kelvora::platform::Pc pc(host);
        kelvora::Context context(pc);
        kelvora::aids::Aids aids(context);
        const kelvora::aids::AidsInstalled installed(context, aids);
        int status = kelvora::run_kelvora(context, argc, argv);
        return host.hold_last_screen(status, [&] { return pc.present(); });
      },
      std::cerr);
}
