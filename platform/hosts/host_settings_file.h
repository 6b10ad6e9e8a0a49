// The desktop's settings file, beside the window's place: $XDG_CONFIG_HOME/kelvora/settings (by
// default ~/.config/kelvora/settings), lines such as "symbols yes" (platform/host_settings.h).
// It holds what the player chose with a key (F2, F3) or wrote there; the command line and the
// environment stand over it for one run. Free of any toolkit, so that it is tested on its own.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host_settings.h"

namespace kelvora::platform {

// The file's path in the settings folder, beside the window's place file; empty when there
// is no settings folder.
std::string settings_file_path();

// The desktop program's settings: the file at `path` ("" for none), the process's environment
// and the command line's words. What cannot be read is said on `err`, a line each.
HostSettings read_desktop_settings(const std::string& path, const std::vector<std::string>& words,
                                   std::ostream& err);

// Applies `change` to the settings the file keeps and writes it whole. False, with one line on
// `err`, when it cannot.
bool remember_settings(const std::string& path, const std::function<void(HostSettings&)>& change,
                       std::ostream& err);

}  // namespace kelvora::platform
