// The present log's lines, stamped on the toolkit's clock.
#include "platform/hosts/sdl_host_present_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/hosts/written_file.h"
#include "platform/os/os.h"

namespace kelvora::platform {

// The toolkit stamps events in whole milliseconds; presents are stamped on the same clock to
// the microsecond, from the high-resolution counter read as the clock turns a millisecond.
PresentLog::PresentLog(const std::string& path) {
  if (path.empty()) return;
  file_.reset(os::open_file(path, "w"));
  if (!file_) {
    std::fputs(
        ("Kelvora: the present log is not kept: " + path + ": " + std::strerror(errno) + "\n")
            .c_str(),
        stderr);
    return;
  }
  path_ = path;
  std::setvbuf(file_.get(), nullptr, _IOLBF, 0);
  Uint64 start = SDL_GetTicks64(), tick = start;
  while (tick == start) tick = SDL_GetTicks64();
  counter_at_tick_zero_ = SDL_GetPerformanceCounter() - tick * SDL_GetPerformanceFrequency() / 1000;
}

PresentLog::~PresentLog() {
  if (!file_) return;
  if (std::string why = close_written_file(file_.release(), write_error_); !why.empty())
    std::fputs(
        ("Kelvora: the present log is not kept whole in " + path_ + ": " + why + "\n").c_str(),
        stderr);
}

double PresentLog::now_ms() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter_at_tick_zero_) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Each line reaches the file at once, or the first reason it could not is kept.
void PresentLog::write(const char* line) {
  bool written = std::fputs(line, file_.get()) >= 0;
  written = std::fflush(file_.get()) == 0 && written;
  if (!written && write_error_ == 0) write_error_ = errno != 0 ? errno : EIO;
}

void PresentLog::press(Uint32 timestamp_ms) {
  if (!file_) return;
  char line[64];
  std::snprintf(line, sizeof line, "press %u %.3f\n", timestamp_ms, now_ms());
  write(line);
}

void PresentLog::present() {
  if (!file_) return;
  char line[64];
  std::snprintf(line, sizeof line, "present %.3f\n", now_ms());
  write(line);
  if (shown_) return;
  shown_ = true;
  // The standard library's steady clock is the system's monotonic clock.
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  std::snprintf(line, sizeof line, "shown %lld.%06lld\n", micros / 1'000'000, micros % 1'000'000);
  write(line);
}

}  // namespace kelvora::platform
