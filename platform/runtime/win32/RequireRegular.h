#pragma once
// The regular-file check of the Win32 file code (see RegularFile.h).

#include <string>

#include "platform/runtime/FileHandle.h"

namespace quorsec {

// Throws EInOutError (EISDIR) when Path names a directory; a missing name passes, for the open
// that follows to report.
void RefuseDirectory(const std::string &Path);
// Throws EInOutError (EINVAL) unless Handle is open on a file on a disk: a console, a pipe or a
// device name ("CON", "NUL", "\\.\pipe\...") is refused.
void RequireRegularFile(TFileHandle Handle, const std::string &Path);

}  // namespace quorsec
