/*
 * Maps Win32 error codes onto the errno values EInOutError carries, several codes to one cause,
 * and throws the mapped error for the calling thread's last error.
 */
#include "platform/runtime/win32/SystemError.h"

#include <windows.h>

#include <cerrno>

#include "platform/runtime/InOutError.h"

namespace quorsec {

int ErrnoOf(unsigned long Win32Error) {
  switch (Win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    // A range held by another lock reads as a passing condition, EAGAIN, not as a denied access.
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    // Any code not listed, ERROR_CRC for one, becomes the general EIO.
    default:
      return EIO;
  }
}

void ThrowLastError(const std::string &Path, const std::string &Operation) {
  throw EInOutError(ErrnoOf(::GetLastError()), Path, Operation);
}

}  // namespace quorsec
