// Closing a file written as things happened, and saying whether it is whole.
#include "platform/hosts/written_file.h"

#include <cerrno>
#include <cstring>

namespace kelvora::platform {

std::string close_written_file(std::FILE* file, int write_error) {
  const bool failed_before = write_error != 0 || std::ferror(file) != 0;
  const bool flushed = std::fflush(file) == 0;
  int why = write_error != 0 ? write_error : flushed ? 0 : errno;
  const bool closed = std::fclose(file) == 0;
  if (!closed && why == 0) why = errno;
  if (flushed && closed && !failed_before) return "";
  return why != 0 ? std::strerror(why) : "a write failed";
}

}  // namespace kelvora::platform
