// The operating system seam on Windows. Paths come in as UTF-8 with '/' or '\' and reach
// every system call as UTF-16, so a user folder with letters beyond ASCII works.

// winsock2.h before windows.h, which would bring the old socket header; the other system
// headers build on windows.h.
#include <winsock2.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/os/os.h"

namespace kelvora::os {

namespace {

// The statuses of the console's requests to end, as the README's table gives them: Ctrl+C and
// Ctrl+Break are an interrupt (128 + SIGINT), the console's close a hang-up (128 + SIGHUP),
// the user's logoff and the system's shutdown a request to terminate (128 + SIGTERM).
int status_of(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return 130;
    case CTRL_CLOSE_EVENT:
      return 129;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return 143;
    default:
      return 0;
  }
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

// The system's words for an error, on one line without its closing full stop.
std::string error_text(DWORD error) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::string text = length > 0 ? narrow(std::wstring_view(words, length)) : "";
  LocalFree(words);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(error) : text;
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A known folder of the user's, with '/' between its folders; empty when it has none.
std::string known_folder(REFKNOWNFOLDERID which) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = narrow(path);
  CoTaskMemFree(path);
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder;
}

bool is_folder(const std::string& path) {
  const DWORD attributes =
      path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HANDLE standard_handle(Stream stream) {
  const int fd = stream == Stream::input ? 0 : stream == Stream::output ? 1 : 2;
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool write_all(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

// A name of this writer's own: the process, a count for its threads and a random part, so
// a name left by a crashed run is passed over.
std::string unique_suffix() {
  static std::atomic<unsigned> writers{0};
  static thread_local std::minstd_rand random(std::random_device{}());
  return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(writers++) + "-" +
         std::to_string(random());
}

// Creates a new file of this writer's own; its handle, or INVALID_HANDLE_VALUE with the error
// left for GetLastError.
HANDLE create_new(const std::string& base, std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = base + unique_suffix();
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// The console's requests reach a handler on a thread the system starts for each one; what it
// needs lives in static storage.
struct Requests {
  std::mutex mutex;
  bool deferred = false;
  bool stopping = false;
  void (*wake)() = nullptr;
  std::atomic<int> status{0};
};
Requests requests;

BOOL WINAPI on_console_request(DWORD event) {
  const int status = status_of(event);
  if (status == 0) return FALSE;
  {
    std::lock_guard<std::mutex> lock(requests.mutex);
    if (requests.stopping) return FALSE;
    // During the start nothing is kept yet and nothing waits to be woken: end at once.
    if (!requests.deferred) ExitProcess(static_cast<UINT>(status));
    // A second request ends the process the ordinary way, should the program be stuck.
    if (requests.status.load() != 0) return FALSE;
    requests.status.store(status);
    if (requests.wake != nullptr) requests.wake();
  }
  // The system ends the process as soon as the handler of a close, logoff or shutdown
  // returns: it waits here, while the program ends in order, for the process's own end.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(INFINITE);
  return TRUE;
}

}  // namespace

struct EndingRequests::State {};

EndingRequests::EndingRequests() {
  {
    std::lock_guard<std::mutex> lock(requests.mutex);
    requests.deferred = false;
    requests.stopping = false;
    requests.wake = nullptr;
    requests.status.store(0);
  }
  SetConsoleCtrlHandler(on_console_request, TRUE);
}

EndingRequests::~EndingRequests() {
  {
    std::lock_guard<std::mutex> lock(requests.mutex);
    requests.stopping = true;
    requests.wake = nullptr;
  }
  SetConsoleCtrlHandler(on_console_request, FALSE);
}

void EndingRequests::defer(void (*wake)()) {
  std::lock_guard<std::mutex> lock(requests.mutex);
  requests.deferred = true;
  requests.wake = wake;
}

int EndingRequests::status() const {
  return requests.status.load();
}

bool is_terminal(Stream stream) {
  HANDLE handle = standard_handle(stream);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode);
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

void write_error_now(const char* text, std::size_t size) {
  DWORD written = 0;
  WriteFile(standard_handle(Stream::error), text, static_cast<DWORD>(size), &written, nullptr);
}

QuietStandardError::QuietStandardError() : saved_(_dup(2)) {
  std::fflush(stderr);
  const int null = _open("NUL", _O_WRONLY | _O_BINARY);
  if (saved_ >= 0 && null >= 0) _dup2(null, 2);
  if (null >= 0) _close(null);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  _dup2(static_cast<int>(saved_), 2);
  _close(static_cast<int>(saved_));
}

// Standard input has no way to be asked whether bytes have come without taking them, for a
// pipe as for a file: a thread of its own reads it, one block at a time, and hands each block
// over. It is read only when it is a file or a pipe: a console's typing belongs to the
// console's own shell, which does not wait for a program of the window system.
namespace {

struct InputBlocks {
  std::mutex mutex;
  std::condition_variable came;
  std::string block;   // what has come and has not been handed over
  bool taken = true;   // the reader may read the next block
  bool ended = false;  // nothing more will come
  bool closing = false;

  void read(HANDLE input) {
    std::string buffer(4096, '\0');
    for (;;) {
      DWORD got = 0;
      const bool read =
          ReadFile(input, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
      std::unique_lock<std::mutex> lock(mutex);
      if (!read || got == 0) {
        ended = true;
        came.notify_all();
        return;
      }
      block.assign(buffer, 0, got);
      taken = false;
      came.notify_all();
      came.wait(lock, [this] { return taken || closing; });
      if (closing) return;
    }
  }
};

}  // namespace

struct StandardInput::State {
  // Shared with the reader, which may still be in a read when the owner has gone: a read that
  // blocks cannot be called back, and the process's end ends it.
  std::shared_ptr<InputBlocks> blocks = std::make_shared<InputBlocks>();
};

StandardInput::StandardInput() : state_(std::make_unique<State>()) {
  HANDLE input = standard_handle(Stream::input);
  const DWORD type = input == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(input);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    state_->blocks->ended = true;
    return;
  }
  std::thread([blocks = state_->blocks, input] { blocks->read(input); }).detach();
}

StandardInput::~StandardInput() {
  InputBlocks& b = *state_->blocks;
  std::lock_guard<std::mutex> lock(b.mutex);
  b.closing = true;
  b.came.notify_all();
}

StandardInput::Read StandardInput::read_ready(char* buffer, std::size_t capacity) {
  InputBlocks& b = *state_->blocks;
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.taken) return {0, b.ended};
  const std::size_t size = std::min(capacity, b.block.size());
  std::memcpy(buffer, b.block.data(), size);
  b.block.erase(0, size);
  if (b.block.empty()) {
    b.taken = true;
    b.came.notify_all();
  }
  return {size, false};
}

void StandardInput::wait(int milliseconds) {
  InputBlocks& b = *state_->blocks;
  std::unique_lock<std::mutex> lock(b.mutex);
  b.came.wait_for(lock, std::chrono::milliseconds(milliseconds),
                  [&b] { return !b.taken || b.ended; });
}

// The C run-time's argv is in the ANSI code page: the words are split again, by the system's
// rules, from the wide command line.
std::vector<std::string> arguments(int, char**) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (words == nullptr) return out;
  for (int i = 1; i < count; ++i) out.push_back(narrow(words[i]));
  LocalFree(words);
  return out;
}

std::optional<std::string> environment_variable(const char* name) {
  const std::wstring wide_name = wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < value.size()) {
      value.resize(length);
      return narrow(value);
    }
    value.resize(length);  // too small: `length` counts the closing null
  }
}

std::string settings_folder() {
  const std::string base = known_folder(FOLDERID_RoamingAppData);
  return base.empty() ? "" : base + "/Kelvora";
}

std::string state_folder() {
  const std::string base = known_folder(FOLDERID_LocalAppData);
  return base.empty() ? "" : base + "/Kelvora";
}

std::string pictures_folder() {
  if (std::string pictures = known_folder(FOLDERID_Pictures); is_folder(pictures)) return pictures;
  const std::string profile = known_folder(FOLDERID_Profile);
  return is_folder(profile) ? profile : "";
}

ReadResult read_file(const std::string& path, std::size_t limit, std::string& text,
                     std::string& why) {
  text.clear();
  // Opened without waiting for anyone: a pipe's or a device's name is refused by its type.
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (is_missing(error)) return ReadResult::missing;
    why = error_text(error);
    return ReadResult::failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "it is not a regular file";
    CloseHandle(file);
    return ReadResult::failed;
  }
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      why = error_text(GetLastError());
      break;
    }
    if (got == 0) {
      CloseHandle(file);
      return ReadResult::read;
    }
    if (text.size() + got > limit) {
      why = "it is larger than " + std::to_string(limit) + " bytes";
      break;
    }
    text.append(buffer, got);
  }
  CloseHandle(file);
  text.clear();
  return ReadResult::failed;
}

bool replace_file(const std::string& path, std::string_view text, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(wide(path)).parent_path(), error);
  if (error) {
    why = error.message();
    return false;
  }
  std::string temporary;
  HANDLE file = create_new(path + ".new-", temporary);
  if (file == INVALID_HANDLE_VALUE) {
    why = error_text(GetLastError());
    return false;
  }
  // On disk before it replaces the old file, so a crash leaves one or the other whole.
  bool written = write_all(file, text) && FlushFileBuffers(file);
  DWORD failure = GetLastError();
  CloseHandle(file);
  // The old file cannot be replaced in the moment another writer replaces it: it is tried
  // again for a while, so of writers ending at once the last one's text stays, whole.
  for (int attempt = 0; written && attempt < 100; ++attempt) {
    if (MoveFileExW(wide(temporary).c_str(), wide(path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    failure = GetLastError();
    if (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) break;
    Sleep(10);
  }
  why = error_text(failure);
  DeleteFileW(wide(temporary).c_str());
  return false;
}

std::string make_temporary_file(const std::string& folder, const std::string& prefix,
                                std::string& why) {
  std::string temporary;
  HANDLE file = create_new(folder + "/" + prefix, temporary);
  if (file == INVALID_HANDLE_VALUE) {
    why = error_text(GetLastError());
    return "";
  }
  CloseHandle(file);
  return temporary;
}

// A move without replace-existing fails when the name is taken, so no file already there is
// ever replaced.
Placed place_new_file(const std::string& temporary, const std::string& path, std::string& why) {
  if (MoveFileExW(wide(temporary).c_str(), wide(path).c_str(), MOVEFILE_WRITE_THROUGH))
    return Placed::placed;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Placed::taken;
  why = error_text(error);
  return Placed::failed;
}

bool move_over(const std::string& temporary, const std::string& path, std::string& why) {
  if (MoveFileExW(wide(temporary).c_str(), wide(path).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  why = error_text(GetLastError());
  return false;
}

void remove_file(const std::string& path) {
  DeleteFileW(wide(path).c_str());
}

bool make_folders(const std::string& path, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(wide(path)), error);
  if (error) why = error.message();
  return !error;
}

bool exists(const std::string& path) {
  return !path.empty() && GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Always binary: the program's files hold the same bytes as on Linux.
std::FILE* open_file(const std::string& path, const char* mode) {
  std::wstring binary = wide(mode);
  if (binary.find(L'b') == std::wstring::npos) binary += L'b';
  return _wfopen(wide(path).c_str(), binary.c_str());
}

// One word of a command line as programs split it again: in quotes, a quote and the
// backslashes before it doubled or escaped.
std::wstring quoted(const std::wstring& word) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

std::string first_output_line(const std::vector<std::string>& command) {
  if (command.empty()) return "";
  std::wstring line;
  for (const std::string& word : command) line += (line.empty() ? L"" : L" ") + quoted(wide(word));
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return "";
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE null =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = write_end;
  startup.hStdError = null;
  PROCESS_INFORMATION child{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  CloseHandle(write_end);
  if (null != INVALID_HANDLE_VALUE) CloseHandle(null);
  std::string out;
  if (started) {
    char buffer[512];
    DWORD got = 0;
    while (out.size() < 4096 && ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
      out.append(buffer, got);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(child.hProcess, &status) || status != 0) out.clear();
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  CloseHandle(read_end);
  out = out.substr(0, out.find('\n'));
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

void limit_socket_reads(int socket, int seconds) {
  const DWORD limit = static_cast<DWORD>(seconds) * 1000;
  setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVTIMEO,
             reinterpret_cast<const char*>(&limit), sizeof limit);
}

}  // namespace kelvora::os
