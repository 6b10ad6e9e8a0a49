// Defaults shared by the hosts.
#include "platform/host.h"

#include <cstdio>

namespace kelvora::platform {

void Host::write_error(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kelvora::platform
