// The operating system as the desktop program meets it: the requests that end a run, whether a
// stream is a terminal, standard input read as it comes, the user's folders, and files read and
// replaced whole. Everything else of the desktop program is the same source on every system;
// this header is implemented once per system (posix.cpp, windows.cpp), and only those files
// include the system's own headers.
//
// Paths are UTF-8 strings everywhere in the program, with '/' between folders (the Windows side
// converts them to UTF-16 at each call, and accepts '\' too). Every `why` is a short phrase in
// words ("No such file or directory"), for a line on standard error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::os {

// The requests that end a run: on POSIX SIGINT, SIGTERM and SIGHUP (status 128 + the signal);
// on Windows Ctrl+C, Ctrl+Break and the console's close (the statuses the README gives them).
// One owner per process, made before anything of the start can block. Writes to a closed
// pipe are dropped from then on, for the rest of the process (POSIX: SIGPIPE ignored).
class EndingRequests {
 public:
  EndingRequests();
  // Gives the requests back as the process had them.
  ~EndingRequests();
  EndingRequests(const EndingRequests&) = delete;
  EndingRequests& operator=(const EndingRequests&) = delete;

  // Until the first call, the program cannot be woken to end in order (it is starting): a
  // request ends the process at once with its status. From the first call on, a request is
  // noted for status() and `wake` is called, on a thread of its own, to wake the main thread
  // (nullptr: nothing to wake); a second request then ends the process the ordinary way, should
  // the program be stuck.
  void defer(void (*wake)());
  // The status to end with for the request that came; 0 while none has.
  int status() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

enum class Stream { input, output, error };

bool is_terminal(Stream stream);

// The calendar time `when` in the user's time zone.
std::tm local_time(std::time_t when);

// One write of `text` to standard error and nothing else: safe wherever the run stopped (no
// allocation, no lock), for the last words of a run that cannot end in order.
void write_error_now(const char* text, std::size_t size);

// Silences standard error for its lifetime, for the libraries under the toolkit that print
// their own complaints while devices are probed. Cannot silence what their own threads print
// after it has gone.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  long long saved_;  // what standard error was: a descriptor or a handle; -1: not silenced
};

// Standard input read as it comes, without waiting for a whole line: a file, a pipe or a
// terminal. One reader per process.
class StandardInput {
 public:
  StandardInput();
  ~StandardInput();
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  struct Read {
    std::size_t size = 0;  // bytes put into the buffer: 0 when none has come yet
    bool ended = false;    // the input has ended (or cannot be read); nothing more will come
  };
  // Up to `capacity` bytes of what has come, at once.
  Read read_ready(char* buffer, std::size_t capacity);
  // Waits up to `milliseconds` for input or its end to come; may return early.
  void wait(int milliseconds);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The words of the command line after the program's name, in UTF-8 (Windows: its wide words).
std::vector<std::string> arguments(int argc, char** argv);
// The environment variable `name` in UTF-8 (Windows: its wide value); nothing when not set.
std::optional<std::string> environment_variable(const char* name);

// The folder the program's settings are kept in: $XDG_CONFIG_HOME/kelvora, by default
// ~/.config/kelvora; on Windows %APPDATA%\Kelvora. Empty when it cannot be known.
std::string settings_folder();
// The folder a run keeps its session in, to be continued: $XDG_STATE_HOME/kelvora, by default
// ~/.local/state/kelvora; on Windows %LOCALAPPDATA%\Kelvora. Empty when it cannot be known.
std::string state_folder();
// The user's pictures folder: as `xdg-user-dir PICTURES` names it when that is a folder, else
// the home folder; on Windows the Pictures known folder. Empty when none is known.
std::string pictures_folder();

enum class ReadResult { read, missing, failed };
// The whole text of the file at `path`, when it is a regular file of at most `limit` bytes.
// Anything else (a FIFO, a device, a folder) is refused without blocking: failed, with why.
ReadResult read_file(const std::string& path, std::size_t limit, std::string& text,
                     std::string& why);

// Replaces the file at `path` by `text`, creating its folder: written to a temporary file of
// this writer's own beside it, put on disk, then moved over the old one in one step. So the
// file holds the old text or the new, whole, whatever the crash, and of writers ending at once
// the last one's whole text. False, with why, when it cannot (no temporary file is left).
bool replace_file(const std::string& path, std::string_view text, std::string& why);

// A new empty file of this writer's own in `folder`, its name starting with `prefix`, to be
// written and then put in place by place_new_file. Its path; empty, with why, when it cannot.
std::string make_temporary_file(const std::string& folder, const std::string& prefix,
                                std::string& why);
enum class Placed { placed, taken, failed };
// Gives the finished file at `temporary` the name `path`, readable as a new file is, unless a
// file of that name is there already (taken: nothing changes, no file is ever replaced).
Placed place_new_file(const std::string& temporary, const std::string& path, std::string& why);
// Moves the finished file at `temporary` to the name `path` in one step, replacing any file of
// that name. False, with why, when it cannot.
bool move_over(const std::string& temporary, const std::string& path, std::string& why);
// Removes the file at `path`, if there is one.
void remove_file(const std::string& path);
// Makes the folder at `path` and the folders above it that are missing. False, with why,
// when it cannot (a file is in the way, no permission).
bool make_folders(const std::string& path, std::string& why);
// Whether there is a file or folder at `path`.
bool exists(const std::string& path);
// std::fopen for a UTF-8 path.
std::FILE* open_file(const std::string& path, const char* mode);

// The first line that the program `command` (its name looked up on the PATH, then its words)
// prints, run with no input, its error output silenced and the signals as a fresh program has
// them; empty when it cannot be run or ends in failure.
std::string first_output_line(const std::vector<std::string>& command);
// From now on a read from the socket `socket` (a descriptor) gives up after `seconds`.
void limit_socket_reads(int socket, int seconds);

}  // namespace kelvora::os
