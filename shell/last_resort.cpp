// Naming what ended the run: allocation failures apart, any other exception by its message.
#include "shell/last_resort.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/os/os.h"

namespace kelvora {

namespace {

// The message on one line, whatever it holds, without allocating: memory may be what ran out.
void write_one_line(std::ostream& err, const char* text) {
  if (text == nullptr || *text == '\0') text = "no description";
  for (; *text != '\0'; ++text) err.put(static_cast<unsigned char>(*text) < ' ' ? ' ' : *text);
}

[[noreturn]] void terminate_without_core() {
  static constexpr char kLine[] = "Kelvora: unexpected error: the run could not end in order\n";
  // Only what is safe wherever the run stopped: one write, then the end.
  os::write_error_now(kLine, sizeof kLine - 1);
  std::_Exit(kStatusUnexpectedError);
}

}  // namespace

int run_guarded(const std::function<int()>& program, std::ostream& err) {
  try {
    return program();
  } catch (const std::bad_alloc&) {
    err << "Kelvora: out of memory" << std::endl;
    return kStatusOutOfMemory;
  } catch (const std::exception& e) {
    err << "Kelvora: unexpected error: ";
    write_one_line(err, e.what());
    err << std::endl;
  } catch (...) {
    err << "Kelvora: unexpected error of an unknown kind" << std::endl;
  }
  return kStatusUnexpectedError;
}

void install_terminate_handler() {
  std::set_terminate(terminate_without_core);
}

}  // namespace kelvora
