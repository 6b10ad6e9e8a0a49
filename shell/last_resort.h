// The desktop program's last resort: an exception that no routine answers ends the run with
// one line naming it and a status of its own, after every object on the way out has been
// given back, instead of an abort and a core.
#pragma once

#include <functional>
#include <ostream>

namespace kelvora {

inline constexpr int kStatusUnexpectedError = 70;
inline constexpr int kStatusOutOfMemory = 71;

// Runs `program` and returns its status; an exception escaping it is reported on `err`.
int run_guarded(const std::function<int()>& program, std::ostream& err);

// From now on, a run that must terminate (an exception where none may pass) writes one line
// to standard error and ends with kStatusUnexpectedError rather than aborting.
void install_terminate_handler();

}  // namespace kelvora
