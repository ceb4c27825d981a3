#include "platform/runtime/FileLockSystem.h"

#include <windows.h>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/win32/RequireRegular.h"
#include "platform/runtime/win32/SystemError.h"

// Windows locks are mandatory: a locked range cannot be read or written through any other
// handle, even one of the holder's own. The lock therefore covers one byte far past any data
// file's end, where it keeps writers in turn and never stands in the way of reading or writing
// the content. Wine passes it on as a POSIX lock at the same offset, which a whole-file lock
// taken on Linux covers. The system drops it when its handle closes or its process dies.

namespace quorsec::FileLockSystem {

namespace {

constexpr std::uint64_t LockOffset = std::uint64_t{1} << 62;

OVERLAPPED LockPosition() {
  OVERLAPPED Position{};
  Position.Offset = static_cast<DWORD>(LockOffset);
  Position.OffsetHigh = static_cast<DWORD>(LockOffset >> 32);
  return Position;
}

}  // namespace

void Unlock(TFileHandle Handle) noexcept {
  OVERLAPPED Position = LockPosition();
  ::UnlockFileEx(Handle, 0, 1, 0, &Position);
}

TFileHandle OpenRegular(const std::string &Path, TLockMode Mode, TIdentity &Identity) {
  RefuseDirectory(Path);
  const TFileHandle Handle =
      OpenFile(Path, Mode == TLockMode::Shared ? TOpenAccess::Read : TOpenAccess::ReadWrite);
  try {
    RequireRegularFile(Handle, Path);
    if (!IdentityOf(Handle, Identity)) ThrowLastError(Path, "cannot open");
  } catch (...) {
    CloseFileQuietly(Handle);
    throw;
  }
  return Handle;
}

bool IdentityOf(TFileHandle Handle, TIdentity &Identity) {
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!::GetFileInformationByHandle(Handle, &Info)) return false;
  Identity = {Info.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow};
  return true;
}

std::int64_t CurrentProcess() noexcept {
  return ::GetCurrentProcessId();
}

}  // namespace quorsec::FileLockSystem

namespace quorsec {

bool TFileSystem::TryLock(TFileHandle Handle, TLockMode Mode, const std::string &Path) {
  OVERLAPPED Position = FileLockSystem::LockPosition();
  const DWORD Flags =
      LOCKFILE_FAIL_IMMEDIATELY | (Mode == TLockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(Handle, Flags, 0, 1, 0, &Position)) return true;
  const DWORD Error = ::GetLastError();
  if (Error == ERROR_LOCK_VIOLATION || Error == ERROR_IO_PENDING) return false;
  throw EInOutError(ErrnoOf(Error), Path, "cannot lock");
}

}  // namespace quorsec
