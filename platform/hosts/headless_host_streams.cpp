// The headless host's console on standard streams, as the rig and the tests give it.
#include <istream>
#include <ostream>

#include "platform/hosts/headless_host.h"

namespace kelvora::platform {

namespace {

// Adapts three caller-supplied standard streams to the console interface, so that the headless
// host reads and writes through them.
class StreamConsole final : public HeadlessHost::Console {
 public:
  StreamConsole(std::istream& in, std::ostream& out, std::ostream& err)
      : in_(in), out_(out), err_(err) {}

  std::string line() override {
    std::string line;
    std::getline(in_, line);
    // getline drops the newline and meets eof only if input ends first: "ab\n" regains its '\n', a
    // final "ab" stays bare, and a read at the end gives "".
    if (!in_.eof()) line += '\n';
    return line;
  }
  void write(std::string_view text) override {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  void write_error(std::string_view text) override {
    err_.write(text.data(), static_cast<std::streamsize>(text.size()));
    err_.flush();
  }
  void flush() override { out_.flush(); }

 private:
  // Held by reference, so the streams must outlive the host that owns this console.
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

HeadlessHost::HeadlessHost(Settings settings, std::istream& in, std::ostream& out,
                           std::ostream& err)
    : HeadlessHost(settings, std::make_unique<StreamConsole>(in, out, err)) {}

}  // namespace kelvora::platform
