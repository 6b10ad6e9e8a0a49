// The window place file: its text form, where it lives, and reading and writing it whole.
#include "platform/hosts/window_place.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <system_error>

#include "platform/host_settings.h"
#include "platform/os/os.h"
#include "platform/setting_lines.h"

namespace kelvora::platform {

namespace {

// The whole of `text` has to be the number: from_chars must stop exactly at its end, so "12px",
// "+12", " 12" and an empty value all give nullopt, as does a number too large for int. Both
// bounds are themselves accepted.
std::optional<int> number_in(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// A settings file far larger than any the program writes is not one.
constexpr std::size_t kLargestFile = 1 << 20;

}  // namespace

std::string format_window_place(const WindowPlace& place) {
  std::string text =
      "width " + std::to_string(place.width) + "\nheight " + std::to_string(place.height) + "\n";
  // Written only as a pair, because parse_window_place refuses a file with just one of the two.
  if (place.x && place.y)
    text += "x " + std::to_string(*place.x) + "\ny " + std::to_string(*place.y) + "\n";
  text += place.fullscreen ? "fullscreen yes\n" : "fullscreen no\n";
  return text;
}

// Takes the settings in any order and stops at the first bad line. Width, height and full screen
// are gathered in optionals, so that a setting not given can be told from one given.
std::optional<WindowPlace> parse_window_place(std::string_view text, std::string& problem) {
  WindowPlace place;
  std::optional<int> width, height;
  std::optional<bool> fullscreen;
  int number = 0;
  // Captures by reference, so the message carries the number of the line being read when it is
  // called.
  auto fail = [&](const std::string& what) {
    problem = "line " + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  SettingLines lines(text);
  while (std::optional<SettingLines::Line> read = lines.next()) {
    number = read->number;
    const std::string_view line = read->text, key = read->key, value = read->value;
    // At most one of `side` and `offset` is set, and it points at the slot the value belongs in;
    // both stay null for any other key.
    std::optional<int>* side = key == "width" ? &width : key == "height" ? &height : nullptr;
    std::optional<int>* offset = key == "x" ? &place.x : key == "y" ? &place.y : nullptr;
    if (side != nullptr || offset != nullptr) {
      std::optional<int>& slot = side != nullptr ? *side : *offset;
      // A filled slot means an earlier line gave the same key, since every slot starts empty.
      if (slot) return fail(printable_quoted(key) + " is given twice");
      // A size has to be positive while a position may be negative: "x -40" is accepted, "width
      // -40" and "width 15" are not.
      slot = side != nullptr ? number_in(value, kMinWindowSide, kMaxWindowSide)
                             : number_in(value, -kMaxWindowOffset, kMaxWindowOffset);
      if (!slot) return fail(printable_quoted(line) + " is not a size or position in range");
    } else if (key == "fullscreen") {
      if (fullscreen) return fail("'fullscreen' is given twice");
      if (value != "yes" && value != "no") return fail("fullscreen is yes or no");
      fullscreen = value == "yes";
    } else {
      return fail("unknown setting " + printable_quoted(key));
    }
  }
  if (!width || !height) {
    problem = "the width or the height is missing";
    return std::nullopt;
  }
  // Checked only after the last line, as x and y may come in either order.
  if (place.x.has_value() != place.y.has_value()) {
    problem = "a position needs both x and y";
    return std::nullopt;
  }
  place.width = *width;
  place.height = *height;
  // A file without a fullscreen line is still whole and means no.
  place.fullscreen = fullscreen.value_or(false);
  return place;
}

std::string window_place_path() {
  std::string folder = os::settings_folder();
  // An unknown folder must stay an empty path; appending to it would name "/window" at the root.
  return folder.empty() ? "" : folder + "/window";
}

std::optional<WindowPlace> load_window_place(const std::string& path, std::ostream& err) {
  std::string text, why;
  os::ReadResult read = os::read_file(path, kLargestFile, text, why);
  if (read != os::ReadResult::read) {
    // A missing file is ordinary, as before the first save, and is passed over silently.
    if (read == os::ReadResult::failed)
      err << "Kelvora: the window's place is not read from " << path << ": " << why << "\n";
    return std::nullopt;
  }
  std::string problem;
  std::optional<WindowPlace> place = parse_window_place(text, problem);
  if (!place)
    err << "Kelvora: " << path << " is damaged (" << problem
        << "); the window opens at its usual place\n";
  return place;
}

bool save_window_place(const std::string& path, const WindowPlace& place, std::ostream& err) {
  std::string why;
  if (os::replace_file(path, format_window_place(place), why)) return true;
  err << "Kelvora: the window's place is not kept in " << path << ": " << why << "\n";
  return false;
}

}  // namespace kelvora::platform
