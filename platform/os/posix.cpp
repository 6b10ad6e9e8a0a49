// The operating system seam on POSIX systems (Linux, the BSDs, macOS).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os/os.h"

extern char** environ;

namespace kelvora::os {

namespace {

// The signals that end a run: an interrupt, a request to terminate, the terminal hung up.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStatusSignalBase = 128;

// A signal handler can reach only static storage: the signal that came lives outside the owner.
std::atomic<int> ending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_ending_signal(int signal) {
  ending_signal.store(signal);
}

std::string error_text(int error) {
  return std::strerror(error);
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

std::string absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// The ending signals are blocked in every thread (threads made later inherit that) and taken
// by a thread of their own, which notes the signal and wakes the main thread: so the main
// thread can wait with no timeout and still end at once.
struct EndingRequests::State {
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  sigset_t previous_mask{};
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  bool received = false;
  bool deferred = false;
  void (*wake)() = nullptr;
  std::thread watcher;

  void watch(sigset_t ending) {
    int signal = 0;
    while (sigwait(&ending, &signal) != 0) {
    }
    std::unique_lock<std::mutex> lock(mutex);
    if (stopping) return;
    // During the start nothing is kept yet and nothing waits to be woken: end at once.
    if (!deferred) std::_Exit(kStatusSignalBase + signal);
    received = true;
    ending_signal.store(signal);
    if (wake != nullptr) wake();
    // A second signal ends the process the ordinary way, should the program be stuck.
    struct sigaction ordinary {};
    ordinary.sa_handler = SIG_DFL;
    sigemptyset(&ordinary.sa_mask);
    for (int ending_one : kEndingSignals) sigaction(ending_one, &ordinary, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    stopped.wait(lock, [this] { return stopping; });
  }
};

EndingRequests::EndingRequests() : state_(std::make_unique<State>()) {
  ending_signal.store(0);
  // Blocked first, so that from here on each one waits for the watcher; one that came before
  // has ended the process the ordinary way.
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kEndingSignals) sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, &state_->previous_mask);
  // The handler only stands in for a disposition inherited as ignored, which would drop the
  // signal; sigwait takes every one first.
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &state_->previous[i]);
  ::signal(SIGPIPE, SIG_IGN);
  State* state = state_.get();
  state_->watcher = std::thread([state, ending] { state->watch(ending); });
}

EndingRequests::~EndingRequests() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->wake = nullptr;
    if (!state_->received) pthread_kill(state_->watcher.native_handle(), SIGTERM);
  }
  state_->stopped.notify_all();
  state_->watcher.join();
  pthread_sigmask(SIG_SETMASK, &state_->previous_mask, nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &state_->previous[i], nullptr);
}

void EndingRequests::defer(void (*wake)()) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->deferred = true;
  state_->wake = wake;
}

int EndingRequests::status() const {
  int signal = ending_signal.load();
  return signal == 0 ? 0 : kStatusSignalBase + signal;
}

bool is_terminal(Stream stream) {
  int fd = stream == Stream::input    ? STDIN_FILENO
           : stream == Stream::output ? STDOUT_FILENO
                                      : STDERR_FILENO;
  return ::isatty(fd) == 1;
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

void write_error_now(const char* text, std::size_t size) {
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text, size);
}

QuietStandardError::QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
  std::fflush(stderr);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(static_cast<int>(saved_), STDERR_FILENO);
  ::close(static_cast<int>(saved_));
}

// Nothing to keep: poll tells what has come.
struct StandardInput::State {};

StandardInput::StandardInput() = default;
StandardInput::~StandardInput() = default;

StandardInput::Read StandardInput::read_ready(char* buffer, std::size_t capacity) {
  pollfd ready_input{STDIN_FILENO, POLLIN, 0};
  int ready = ::poll(&ready_input, 1, 0);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return {};
  ssize_t got = ready < 0 ? -1 : ::read(STDIN_FILENO, buffer, capacity);
  if (got > 0) return {static_cast<std::size_t>(got), false};
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  return {0, true};
}

void StandardInput::wait(int milliseconds) {
  pollfd ready_input{STDIN_FILENO, POLLIN, 0};
  ::poll(&ready_input, 1, milliseconds);
}

std::vector<std::string> arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string settings_folder() {
  std::string base = absolute_variable("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = absolute_variable("HOME");
    if (home.empty()) return "";
    base = home + "/.config";
  }
  return base + "/kelvora";
}

std::string state_folder() {
  std::string base = absolute_variable("XDG_STATE_HOME");
  if (base.empty()) {
    std::string home = absolute_variable("HOME");
    if (home.empty()) return "";
    base = home + "/.local/state";
  }
  return base + "/kelvora";
}

std::string pictures_folder() {
  if (std::string named = first_output_line({"xdg-user-dir", "PICTURES"}); is_folder(named))
    return named;
  const char* home = std::getenv("HOME");
  return home != nullptr && is_folder(home) ? home : "";
}

ReadResult read_file(const std::string& path, std::size_t limit, std::string& text,
                     std::string& why) {
  // Looked at before it is opened, so that no device is opened; and again once open, for
  // what may have been put there meanwhile. Opening without blocking: a FIFO opens at once.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return ReadResult::missing;
    why = error_text(errno);
    return ReadResult::failed;
  }
  if (!S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
    return ReadResult::failed;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::missing;
    why = error_text(errno);
    return ReadResult::failed;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
    ::close(fd);
    return ReadResult::failed;
  }
  text.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = error_text(errno);
      break;
    }
    if (n == 0) {
      ::close(fd);
      return ReadResult::read;
    }
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      why = "it is larger than " + std::to_string(limit) + " bytes";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  text.clear();
  return ReadResult::failed;
}

bool replace_file(const std::string& path, std::string_view text, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) {
    why = error.message();
    return false;
  }
  // This writer's own name: the process, and a count for its threads. A name left by a
  // crashed run of the same process number is passed over.
  static std::atomic<unsigned> writers{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(writers++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = error_text(errno);
    return false;
  }
  // On disk before it replaces the old file, so a crash leaves one or the other whole.
  bool written = write_all(fd, text) && ::fsync(fd) == 0;
  int failure = errno;
  if (::close(fd) != 0 && written) written = false, failure = errno;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (written) failure = errno;
  why = error_text(failure);
  ::unlink(temporary.c_str());
  return false;
}

std::string make_temporary_file(const std::string& folder, const std::string& prefix,
                                std::string& why) {
  std::string temporary = folder + "/" + prefix + "XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    why = error_text(errno);
    return "";
  }
  ::close(fd);
  return temporary;
}

// A link fails when the name is taken, so no file already there is ever replaced. Where the
// file system has no links, the name is taken first with an empty file of our own.
Placed place_new_file(const std::string& temporary, const std::string& path, std::string& why) {
  ::chmod(temporary.c_str(), 0644);
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return Placed::placed;
  }
  if (errno == EPERM || errno == EOPNOTSUPP) {
    int reserved = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (reserved >= 0) {
      ::close(reserved);
      if (std::rename(temporary.c_str(), path.c_str()) == 0) return Placed::placed;
      int failure = errno;
      ::unlink(path.c_str());
      errno = failure;
    }
  }
  if (errno == EEXIST) return Placed::taken;
  why = error_text(errno);
  return Placed::failed;
}

bool move_over(const std::string& temporary, const std::string& path, std::string& why) {
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  why = error_text(errno);
  return false;
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}

bool make_folders(const std::string& path, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) why = error.message();
  return !error;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::FILE* open_file(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string first_output_line(const std::vector<std::string>& command) {
  if (command.empty()) return "";
  int pipe_ends[2];
  // pipe and then close-on-exec, as every POSIX system has them (pipe2 is not everywhere).
  if (::pipe(pipe_ends) != 0) return "";
  for (int end : pipe_ends) ::fcntl(end, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The program starts with the signals as a fresh program has them, not as the host set them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[512];
    ssize_t got = 0;
    while (out.size() < 4096 &&
           ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
      if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  ::close(pipe_ends[0]);
  return out.substr(0, out.find('\n'));
}

void limit_socket_reads(int socket, int seconds) {
  const timeval limit{seconds, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

}  // namespace kelvora::os
