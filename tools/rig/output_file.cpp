// Writing through a temporary file beside the target, named for this process so that rigs
// running at once never share one.
#include "tools/rig/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kelvora::rig {

namespace {

namespace fs = std::filesystem;

// Opens a new empty file in `folder` under a name no other file has, and sets `path` to it;
// -1 with errno set when none can be made.
int make_temporary(const fs::path& folder, std::string& path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = (folder / (".kelvora-rig-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++) + ".partial"))
               .string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

bool OutputFile::Buffer::drain() {
  for (const char* next = pbase(); error == 0 && next < pptr();) {
    ssize_t written = ::write(fd, next, static_cast<std::size_t>(pptr() - next));
    if (written >= 0)
      next += written;
    else if (errno != EINTR)
      error = errno;
  }
  setp(block_.data(), block_.data() + block_.size());
  return error == 0;
}

OutputFile::OutputFile(const std::string& path) : path_(path), target_(path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    buffer_.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (buffer_.fd < 0) fail(errno);
    return;
  }
  // A link to a regular file keeps leading to it: the file it names is replaced.
  if (fs::exists(status)) target_ = fs::canonical(path).string();
  fs::path folder = fs::path(target_).parent_path();
  buffer_.fd = make_temporary(folder.empty() ? fs::path(".") : folder, temporary_);
  if (buffer_.fd < 0) {
    temporary_.clear();
    fail(errno);
  }
}

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::finish() {
  stream_.flush();
  if (buffer_.error != 0) fail(buffer_.error);
  int fd = buffer_.fd;
  buffer_.fd = -1;
  if (::close(fd) != 0) fail(errno);
  if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

void OutputFile::discard() {
  if (buffer_.fd >= 0) ::close(buffer_.fd);
  buffer_.fd = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void OutputFile::fail(int error) {
  discard();
  throw std::runtime_error(path_ + ": " + std::strerror(error));
}

}  // namespace kelvora::rig
