// The desktop's settings file: where it lives, reading it, and keeping a changed setting.
#include "platform/hosts/host_settings_file.h"

#include <ostream>

#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

// The longest settings file read: a few short lines are all it holds.
constexpr std::size_t kLongestFile = 64 * 1024;

// The file's text; "" when there is none. What is not a regular file (a FIFO would block the
// start), is too long or cannot be read is refused with one line.
std::string file_text(const std::string& path, std::ostream& err) {
  std::string text, why;
  if (os::read_file(path, kLongestFile, text, why) == os::ReadResult::failed)
    err << "Kelvora: the settings are not read from " << path << ": " << why << "\n";
  return text;
}

std::optional<std::string> process_variable(const char* name) {
  std::optional<std::string> value = os::environment_variable(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string settings_file_path() {
  const std::string folder = os::settings_folder();
  return folder.empty() ? "" : folder + "/settings";
}

HostSettings read_desktop_settings(const std::string& path, const std::vector<std::string>& words,
                                   std::ostream& err) {
  std::vector<std::string> problems;
  const std::string text = path.empty() ? "" : file_text(path, err);
  HostSettings settings = read_host_settings(text, process_variable, words, problems);
  for (const std::string& problem : problems) err << problem << "\n";
  return settings;
}

bool remember_settings(const std::string& path, const std::function<void(HostSettings&)>& change,
                       std::ostream& err) {
  if (path.empty()) return false;
  std::vector<std::string> problems;  // said when the file was read at the start
  HostSettings kept;
  apply_settings_file(kept, file_text(path, err), problems);
  change(kept);
  std::string why;
  if (os::replace_file(path, format_settings_file(kept), why)) return true;
  err << "Kelvora: the settings are not kept in " << path << ": " << why << "\n";
  return false;
}

}  // namespace kelvora::platform
