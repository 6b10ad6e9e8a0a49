// The desktop program's last resort: every kind of exception that escapes the run ends it with
// one line naming it and its own status, and terminating ends the process without an abort.
#include "shell/last_resort.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kelvora {
namespace {

TEST(LastResort, EachKindOfExceptionEndsWithOneLineAndItsStatus) {
  struct Case {
    std::function<int()> program;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {[] { return 4; }, 4, ""},
      {[]() -> int { throw std::bad_alloc(); }, kStatusOutOfMemory, "Kelvora: out of memory\n"},
      {[]() -> int { throw std::runtime_error("two\nlines"); }, kStatusUnexpectedError,
       "Kelvora: unexpected error: two lines\n"},
      {[]() -> int { throw std::runtime_error(""); }, kStatusUnexpectedError,
       "Kelvora: unexpected error: no description\n"},
      {[]() -> int { throw 42; }, kStatusUnexpectedError,
       "Kelvora: unexpected error of an unknown kind\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(run_guarded(c.program, err), c.status) << c.line;
    EXPECT_EQ(err.str(), c.line);
  }
}

TEST(LastResortDeathTest, TerminatingEndsWithTheStatusAndALineInsteadOfAnAbort) {
  EXPECT_EXIT(
      {
        install_terminate_handler();
        std::terminate();
      },
      ::testing::ExitedWithCode(kStatusUnexpectedError), "Kelvora: unexpected error");
}

}  // namespace
}  // namespace kelvora
