// A file the rig writes (a shot, a dump, the tone log): whole, or not there at all.
//
// A name that leads to a regular file, or to nothing in a folder that exists, is written to a
// temporary file of this process beside it, which replaces it by a rename once every write and
// the close have succeeded; until then, and after any failure, the name shows what it showed
// before, and the temporary file is removed. A name that leads to something else (a pipe, a
// terminal, /dev/stdout) is written in place, as a stream. A missing folder is never made.
#pragma once

#include <array>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace kelvora::rig {

class OutputFile {
 public:
  // Throws std::runtime_error naming the file and why when it cannot be opened.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where the content goes; the first write that fails stops the stream and shows in finish().
  std::ostream& stream() { return stream_; }
  // Writes what is left, closes the file and puts it in place; throws std::runtime_error
  // naming the file and why when a write, the close or the rename failed.
  void finish();

 private:
  // Writes to an unbuffered file in blocks, keeping the error of the first write that failed.
  class Buffer : public std::streambuf {
   public:
    Buffer() { setp(block_.data(), block_.data() + block_.size()); }
    std::FILE* file = nullptr;
    int error = 0;

   protected:
    int_type overflow(int_type ch) override;
    int sync() override { return drain() ? 0 : -1; }

   private:
    bool drain();
    std::array<char, 8192> block_;
  };

  [[noreturn]] void fail(const std::string& why);
  void discard();

  std::string path_;       // the name given
  std::string target_;     // the file it leads to
  std::string temporary_;  // empty when written in place, or once put in place or removed
  Buffer buffer_;
  std::ostream stream_{&buffer_};
};

}  // namespace kelvora::rig
