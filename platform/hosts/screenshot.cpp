// Screenshots: the sharp enlargement, where they go, their names, and putting them in place.
#include "platform/hosts/screenshot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/picture_rect.h"

// Turns a palette image into the enlarged picture and stores it under a name not yet in use. The
// caller carries the results between the steps: the bytes from sharp_scaled_rgb and the folder
// from pictures_folder both go into save_screenshot, which asks screenshot_name for one candidate
// after another. Failing to find a folder is reported as an empty string, which save_screenshot
// turns into an exception.
extern char** environ;

namespace kelvora::platform {

namespace {

// A relative path is refused, so nothing is resolved against the working directory. stat follows
// symbolic links, so a link to a folder counts.
bool is_folder(const std::string& path) {
  struct stat info {};
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

// The first line `xdg-user-dir PICTURES` prints; empty when it cannot be run.
std::string ask_xdg_user_dir() {
  int pipe_ends[2];
  // Close-on-exec keeps both ends out of the tool, except for the copy dup2 puts on its stdout.
  // Our own write end is closed before reading, or the read would never reach the end of input.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char tool[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {tool, which, nullptr};
  // The tool starts with the signals as a fresh program has them, not as the host set them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Ignored signals and the blocked mask survive an exec. Without this the tool would inherit the
  // host's ignored SIGPIPE and blocked ending signals.
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, tool, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[512];
    ssize_t got = 0;
    // The size is tested before each read, so at most 4095 + 512 = 4607 bytes are gathered.
    while (out.size() < 4096 &&
           ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
      if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  ::close(pipe_ends[0]);
  // With no newline, find gives npos and the whole text is returned.
  return out.substr(0, out.find('\n'));
}

}  // namespace

std::vector<std::uint8_t> sharp_scaled_rgb(const IndexedImage& image, int width, int height) {
  const int sw = image.width, sh = image.height;
  const Point multiple = whole_multiples(PictureRect{0, 0, width, height}, sw, sh);
  const int mw = sw * multiple.x, mh = sh * multiple.y;  // the unsmoothed enlargement
  // Where each output column or row samples the enlargement: the source index below and the
  // weight of the one after it, as a linear filter takes pixel centres.
  struct Tap {
    // Indices into the source image, not the enlargement; the weight belongs to `second`.
    int first, second;
    double weight;
  };
  auto taps = [](int out, int enlarged, int factor) {
    std::vector<Tap> found(static_cast<std::size_t>(out));
    for (int i = 0; i < out; ++i) {
      // Two source pixels at factor 2 (enlarged 4) shown on 5 columns: column 1 lands at 0.7,
      // between enlarged pixels 0 and 1, both source 0, so it stays sharp. Column 2 lands at 1.5,
      // between 1 and 2, and mixes sources 0 and 1 by halves. Column 0 would land at -0.1 and is
      // held at 0.
      double at = std::max(0.0, (i + 0.5) * enlarged / out - 0.5);
      int below = std::min(static_cast<int>(at), enlarged - 1);
      int above = std::min(below + 1, enlarged - 1);
      // Dividing by the factor leads back to the source pixel, so the enlargement is never stored.
      found[static_cast<std::size_t>(i)] = {below / factor, above / factor, at - below};
    }
    return found;
  };
  const std::vector<Tap> columns = taps(width, mw, multiple.x), rows = taps(height, mh, multiple.y);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  auto colour = [&](int x, int y, int shift) {
    return static_cast<double>(
        (image.palette[image.pixels[static_cast<std::size_t>(y) * sw + x] & 15u] >> shift) & 0xFF);
  };
  std::size_t i = 0;
  for (const Tap& row : rows)
    for (const Tap& column : columns)
      for (int shift = 16; shift >= 0; shift -= 8) {
        double top = colour(column.first, row.first, shift) * (1 - column.weight) +
                     colour(column.second, row.first, shift) * column.weight;
        double bottom = colour(column.first, row.second, shift) * (1 - column.weight) +
                        colour(column.second, row.second, shift) * column.weight;
        // Weights lie from 0 up to 1, so the blend stays within its four samples and fits a byte.
        rgb[i++] =
            static_cast<std::uint8_t>(std::lround(top * (1 - row.weight) + bottom * row.weight));
      }
  return rgb;
}

std::string pictures_folder() {
  if (std::string named = ask_xdg_user_dir(); is_folder(named)) return named;
  const char* home = std::getenv("HOME");
  return home != nullptr && is_folder(home) ? home : "";
}

std::string screenshot_name(const std::tm& local, int attempt) {
  char stamp[32], name[64];
  std::strftime(stamp, sizeof stamp, "kelvora-%Y-%m-%d-%H%M%S", &local);
  if (attempt > 1)
    std::snprintf(name, sizeof name, "%s-%d.png", stamp, attempt);
  else
    std::snprintf(name, sizeof name, "%s.png", stamp);
  return name;
}

std::string save_screenshot(const std::string& folder, const std::tm& local, int width, int height,
                            const std::vector<std::uint8_t>& rgb) {
  if (folder.empty()) throw std::runtime_error("there is no pictures or home folder");
  // In the target folder because link and rename cannot cross file systems. mkstemp writes the
  // real name into the string and creates the file private to its owner, hence the later chmod.
  std::string temporary = folder + "/.kelvora-screenshot-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error(folder + ": " + std::strerror(errno));
  ::close(fd);
  try {
    write_png(temporary, RgbImage{width, height, rgb});
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  ::chmod(temporary.c_str(), 0644);
  // A link fails when the name is taken, so no picture already there is ever replaced. Where
  // the file system has no links, the name is taken first with an empty file of our own.
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string path = folder + "/" + screenshot_name(local, attempt);
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return path;
    }
    if (errno == EPERM || errno == EOPNOTSUPP) {
      // O_EXCL makes a taken name fail with EEXIST, so the rename can only replace our own
      // placeholder.
      int reserved = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (reserved >= 0) {
        ::close(reserved);
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return path;
        ::unlink(path.c_str());
      }
    }
    // Only a taken name moves on to the next number.
    if (errno != EEXIST) {
      // Kept because unlink may overwrite errno.
      int why = errno;
      ::unlink(temporary.c_str());
      throw std::runtime_error(path + ": " + std::strerror(why));
    }
  }
  ::unlink(temporary.c_str());
  throw std::runtime_error(folder + ": every name for this second is taken");
}

}  // namespace kelvora::platform
