// Writing a build-time output whole: the content goes to OUTPUT.partial, which then replaces
// OUTPUT by a rename, so a failed run leaves no half-written file and the last good output
// stays as it was.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace kelvora::tools {

// `write(path)` writes the content to `path` and tells whether it succeeded; a failure of
// either step throws Error with a message naming the file.
template <class Error, class Write>
void replace_file(const std::string& output, Write write) {
  const std::string partial = output + ".partial";
  if (!write(partial)) throw Error(partial + ": cannot be written");
  // std::filesystem's rename replaces an existing output on Windows too (std::rename does not).
  std::error_code error;
  std::filesystem::rename(partial, output, error);
  if (error) throw Error(output + ": cannot be written");
}

}  // namespace kelvora::tools
