// The present log's lines, stamped on the toolkit's clock.
#include "platform/hosts/sdl_host_present_log.h"

#include <chrono>
#include <cstdlib>

#include "platform/os/os.h"

namespace kelvora::platform {

// The toolkit stamps events in whole milliseconds; presents are stamped on the same clock to
// the microsecond, from the high-resolution counter read as the clock turns a millisecond.
PresentLog::PresentLog() {
  const char* path = std::getenv("KELVORA_PRESENT_LOG");
  if (path == nullptr || *path == '\0') return;
  file_.reset(os::open_file(path, "w"));
  if (!file_) return;
  std::setvbuf(file_.get(), nullptr, _IOLBF, 0);
  Uint64 start = SDL_GetTicks64(), tick = start;
  while (tick == start) tick = SDL_GetTicks64();
  counter_at_tick_zero_ = SDL_GetPerformanceCounter() - tick * SDL_GetPerformanceFrequency() / 1000;
}

double PresentLog::now_ms() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter_at_tick_zero_) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void PresentLog::press(Uint32 timestamp_ms) {
  if (file_) std::fprintf(file_.get(), "press %u %.3f\n", timestamp_ms, now_ms());
}

void PresentLog::present() {
  if (!file_) return;
  std::fprintf(file_.get(), "present %.3f\n", now_ms());
  if (shown_) return;
  shown_ = true;
  // The standard library's steady clock is the system's monotonic clock.
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  std::fprintf(file_.get(), "shown %lld.%06lld\n", micros / 1'000'000, micros % 1'000'000);
}

}  // namespace kelvora::platform
