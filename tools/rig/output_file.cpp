// Writing through a temporary file of this process's own beside the target, so that rigs
// running at once never share one.
#include "tools/rig/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/os/os.h"
#include "tools/rig/utf8_path.h"

namespace kelvora::rig {

namespace {

namespace fs = std::filesystem;

std::string error_text(int error) {
  return error != 0 ? std::strerror(error) : "cannot be written";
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
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  if (error == 0 && size > 0) {
    errno = 0;
    if (std::fwrite(pbase(), 1, size, file) != size) error = errno != 0 ? errno : EIO;
  }
  setp(block_.data(), block_.data() + block_.size());
  return error == 0;
}

OutputFile::OutputFile(const std::string& path) : path_(path), target_(path) {
  std::error_code error;
  const fs::file_status status = fs::status(path_of(path), error);
  if (!fs::exists(status) || fs::is_regular_file(status)) {
    // A link to a regular file keeps leading to it: the file it names is replaced.
    if (fs::exists(status)) {
      target_ = utf8_of(fs::canonical(path_of(path), error));
      if (error) fail(error.message());
    }
    const fs::path folder = path_of(target_).parent_path();
    std::string why;
    temporary_ =
        os::make_temporary_file(folder.empty() ? "." : utf8_of(folder), ".kelvora-rig-", why);
    if (temporary_.empty()) fail(why);
    // Readable as a new file is, not only by its owner as a temporary file starts.
    fs::permissions(path_of(temporary_),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    error);
  }
  errno = 0;
  buffer_.file = os::open_file(temporary_.empty() ? path : temporary_, "wb");
  if (buffer_.file == nullptr) fail(error_text(errno));
  std::setvbuf(buffer_.file, nullptr, _IONBF, 0);
}

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::finish() {
  stream_.flush();
  if (buffer_.error != 0) fail(error_text(buffer_.error));
  std::FILE* file = buffer_.file;
  buffer_.file = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) fail(error_text(errno));
  std::string why;
  if (!temporary_.empty() && !os::move_over(temporary_, target_, why)) fail(why);
  temporary_.clear();
}

void OutputFile::discard() {
  if (buffer_.file != nullptr) std::fclose(buffer_.file);
  buffer_.file = nullptr;
  if (!temporary_.empty()) os::remove_file(temporary_);
  temporary_.clear();
}

void OutputFile::fail(const std::string& why) {
  discard();
  throw std::runtime_error(path_ + ": " + why);
}

}  // namespace kelvora::rig
