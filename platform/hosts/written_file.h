// The files the desktop host writes as things happen (the session record, the present log):
// written through stdio as they go, each write checked, and checked again at their close, where
// a write that failed on the way (a full disk, say) or the close itself says the file is not
// whole.
//
// Free of any toolkit.
#pragma once

#include <cstdio>
#include <string>

namespace kelvora::platform {

// Closes `file`, to which a write has already failed with `write_error` (0: none has): empty
// when all that was written to it is there, otherwise why not.
std::string close_written_file(std::FILE* file, int write_error);

}  // namespace kelvora::platform
