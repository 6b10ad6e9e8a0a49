// PresentLog: a measuring instrument of the desktop host, to time a click's way to the screen
// and a start from outside. With KELVORA_PRESENT_LOG naming a file, every left press is written
// there as "press MS AT" with the event's own time stamp and when it was handled, and every
// newly uploaded frame as "present MS" when its present has returned, both in milliseconds on
// the toolkit's clock; the first present also as "shown S", in seconds on the system's monotonic
// clock. Off otherwise. It lives as long as the host, across windows.
//
// Depends on: SDL2's clocks.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

namespace kelvora::platform {

class PresentLog {
 public:
  explicit PresentLog(const std::string& path);  // none when the path is empty
  // One line on standard error when the log is not whole (a full disk, say).
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;
  void press(Uint32 timestamp_ms);
  void present();

 private:
  double now_ms() const;
  void write(const char* line);
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  int write_error_ = 0;              // why the first write failed; 0 while none has
  Uint64 counter_at_tick_zero_ = 0;  // the high-resolution counter when the clock read 0 ms
  bool shown_ = false;
};

}  // namespace kelvora::platform
