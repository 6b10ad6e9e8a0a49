// The standard streams of every Windows program of the build, set before main runs.
//
// A program of the window system gets no console: started from one, it attaches to it and
// writes its standard output and error there, unless they were redirected. Every stream is
// binary, so the program writes the same bytes as on Linux ('\n' stays '\n').
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

bool usable(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool set_standard_streams() {
  const bool output = usable(1), error = usable(2);
  if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!output) std::freopen("CONOUT$", "wb", stdout);
    if (!error) std::freopen("CONOUT$", "wb", stderr);
  }
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  return true;
}

[[maybe_unused]] const bool standard_streams_set = set_standard_streams();

}  // namespace
