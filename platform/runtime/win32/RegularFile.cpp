/*
 * Checks that a path or an open handle names an ordinary disk file before the data-file code uses
 * it, and creates an empty file where none exists. Each refusal throws EInOutError with an errno
 * cause, so callers react to it as on other platforms.
 */
#include "platform/runtime/RegularFile.h"

#include <windows.h>

#include <cerrno>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/win32/RequireRegular.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

namespace quorsec {

void RefuseDirectory(const std::string &Path) {
  const DWORD Attributes = ::GetFileAttributesW(WideText(Path).c_str());
  // A name that cannot be read gets INVALID_FILE_ATTRIBUTES and passes here too, so only a name
  // known to be a directory is refused.
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw EInOutError(EISDIR, Path, "cannot open", "it is a directory, not a data file");
  }
}

void RequireRegularFile(TFileHandle Handle, const std::string &Path) {
  if (::GetFileType(Handle) == FILE_TYPE_DISK) return;
  throw EInOutError(EINVAL, Path, "cannot open", "it is no regular file, not a data file");
}

// The folder's inherited permissions apply, as to any new file there.
void CreateNewFile(const std::string &Path) {
  // CREATE_NEW never truncates an existing file; the handle is closed at once because only the
  // file's existence matters.
  const HANDLE Handle = ::CreateFileW(WideText(Path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(Handle);
    return;
  }
  const DWORD Error = ::GetLastError();
  if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS) return;  // made meanwhile
  throw EInOutError(ErrnoOf(Error), Path, "cannot create");
}

}  // namespace quorsec
