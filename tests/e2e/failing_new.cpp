// libkelvora_failing_new.so, preloaded into the program under test: after SIGUSR1 every
// allocation through operator new fails with std::bad_alloc; after SIGUSR2 the next one
// throws std::runtime_error("injected failure"). Until then it allocates as usual. It shows
// how the program ends when memory runs out or an exception nobody expects escapes.
#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t failing = 0;  // the signal that turned failing on

void start_failing(int signal) {
  failing = signal;
}

[[gnu::constructor]] void install() {
  std::signal(SIGUSR1, start_failing);
  std::signal(SIGUSR2, start_failing);
}

}  // namespace

void* operator new(std::size_t size) {
  if (failing == SIGUSR1) throw std::bad_alloc();
  if (failing == SIGUSR2) {
    failing = 0;  // the error's own message is allocated too
    throw std::runtime_error("injected failure");
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
