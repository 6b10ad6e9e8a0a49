// Sets or clears an environment variable for one test and puts back what was there.
#pragma once

#include <cstdlib>
#include <string>

namespace kelvora::test {

class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value, had_ = true;
  }
  ~ScopedEnvironment() { had_ ? set(saved_.c_str()) : clear(); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

#ifdef _WIN32
  void set(const char* value) { _putenv_s(name_, value); }
  void clear() { _putenv_s(name_, ""); }  // an empty value removes the variable
#else
  void set(const char* value) { ::setenv(name_, value, 1); }
  void clear() { ::unsetenv(name_); }
#endif

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace kelvora::test
