#pragma once
// The regular-file check of the POSIX file code (see RegularFile.h).

#include <sys/stat.h>

#include <string>

namespace quorsec {

// Throws EInOutError naming Path and what it is (EISDIR for a directory, EINVAL otherwise) unless
// Info describes a regular file.
void RequireRegularFile(const struct stat &Info, const std::string &Path);

}  // namespace quorsec
