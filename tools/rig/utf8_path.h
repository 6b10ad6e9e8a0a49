// The program's paths are UTF-8 on every system; std::filesystem and the file streams take
// them so only as char8_t (a narrow string is the ANSI code page on Windows).
#pragma once

#include <filesystem>
#include <string>

namespace kelvora::rig {

inline std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace kelvora::rig
