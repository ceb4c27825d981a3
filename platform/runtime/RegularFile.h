#pragma once
// Data files are regular files. A FIFO, a device, a directory or a socket at a data file's name is
// refused before anything opens it for writing or reads it: a write would replace it or hang, and
// a read of a FIFO or a device may never end.

#include <string>

namespace quorsec {

// Creates a new, empty file at Path with mode 0660 under the umask, never through a symbolic link:
// a dangling link at Path is refused (EEXIST) rather than followed to create its target. A file
// that appears at Path meanwhile is left alone. Throws EInOutError.
void CreateNewFile(const std::string &Path);

}  // namespace quorsec
