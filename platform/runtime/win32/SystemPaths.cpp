#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

namespace quorsec {

std::string ExecutablePath() {
  // A path may exceed MAX_PATH: the buffer grows until the name fits.
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length =
        ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0) ThrowLastError("GetModuleFileNameW", "cannot read");
    if (Length < Path.size()) {
      Path.resize(Length);
      return Utf8Text(Path);
    }
    Path.resize(Path.size() * 2);
  }
}

// The Windows directory, with no length limit.
std::string SystemDataDirectory() {
  const UINT Size = ::GetWindowsDirectoryW(nullptr, 0);
  if (Size == 0) throw EInOutError(EIO, "GetWindowsDirectoryW", "cannot read");
  std::wstring Directory(Size, L'\0');
  const UINT Length = ::GetWindowsDirectoryW(Directory.data(), Size);
  Directory.resize(Length);
  return Utf8Text(Directory);
}

}  // namespace quorsec
