#pragma once
// Win32 errors as the errno values EInOutError carries, so that callers react to a cause (ENOENT,
// EACCES, ENOSPC ...) the same way on every platform.

#include <string>

namespace quorsec {

int ErrnoOf(unsigned long Win32Error);
// Throws EInOutError for GetLastError().
[[noreturn]] void ThrowLastError(const std::string &Path, const std::string &Operation);

}  // namespace quorsec
