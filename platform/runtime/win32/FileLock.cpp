#include "platform/runtime/FileLock.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/win32/RequireRegular.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

namespace quorsec {

namespace {

// Windows locks are mandatory: a locked range cannot be read or written through any other
// handle, even one of the holder's own. The lock therefore covers one byte far past any data
// file's end, where it keeps writers in turn and never stands in the way of reading or writing
// the content. Wine passes it on as a POSIX lock at the same offset, which a whole-file lock
// taken on Linux covers.
constexpr std::uint64_t LockOffset = std::uint64_t{1} << 62;

std::mutex RegistryMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<TFileLock>> &Registry() {
  static std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<TFileLock>> Locks;
  return Locks;
}

std::pair<std::uint64_t, std::uint64_t> IdentityOf(HANDLE Handle, const std::string &Path) {
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!::GetFileInformationByHandle(Handle, &Info)) ThrowLastError(Path, "cannot open");
  return {Info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow};
}

OVERLAPPED LockPosition() {
  OVERLAPPED Position{};
  Position.Offset = static_cast<DWORD>(LockOffset);
  Position.OffsetHigh = static_cast<DWORD>(LockOffset >> 32);
  return Position;
}

// One attempt; false while another holder has it.
bool TryLock(HANDLE Handle, TLockMode Mode, const std::string &Path) {
  OVERLAPPED Position = LockPosition();
  const DWORD Flags =
      LOCKFILE_FAIL_IMMEDIATELY | (Mode == TLockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(Handle, Flags, 0, 1, 0, &Position)) return true;
  const DWORD Error = ::GetLastError();
  if (Error == ERROR_LOCK_VIOLATION || Error == ERROR_IO_PENDING) return false;
  throw EInOutError(ErrnoOf(Error), Path, "cannot lock");
}

// Polls like the POSIX lock, with the same pauses and the same time limit.
bool LockWithin(HANDLE Handle, TLockMode Mode, const std::string &Path,
                std::chrono::steady_clock::time_point Deadline) {
  auto Pause = std::chrono::milliseconds(1);
  while (!TryLock(Handle, Mode, Path)) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(Pause);
    Pause = std::min(Pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

HANDLE OpenRegular(const std::string &Path, TLockMode Mode) {
  RefuseDirectory(Path);
  const HANDLE Handle =
      OpenFile(Path, Mode == TLockMode::Shared ? TOpenAccess::Read : TOpenAccess::ReadWrite);
  try {
    RequireRegularFile(Handle, Path);
  } catch (...) {
    ::CloseHandle(Handle);
    throw;
  }
  return Handle;
}

}  // namespace

TFileLock::TFileLock(TFileHandle Handle, TLockMode Mode, TIdentity Identity, std::string Path)
    : FHandle(Handle),
      FMode(Mode),
      FOwner(::GetCurrentProcessId()),
      FIdentity(Identity),
      FPath(std::move(Path)) {}

std::shared_ptr<TFileLock> TFileLock::Acquire(const std::string &Path, TLockMode Mode,
                                              std::chrono::milliseconds Timeout) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    const HANDLE Handle = OpenRegular(Path, Mode);
    TIdentity Opened;
    try {
      Opened = IdentityOf(Handle, Path);
    } catch (...) {
      ::CloseHandle(Handle);
      throw;
    }
    {
      const std::lock_guard Guard(RegistryMutex);
      const auto Held = Registry().find(Opened);
      if (Held != Registry().end()) {
        if (auto Shared = Held->second.lock()) {
          ::CloseHandle(Handle);
          if (Mode == TLockMode::Exclusive && Shared->Mode() == TLockMode::Shared) {
            throw EInOutError(EDEADLK, Path, "cannot lock",
                              "this process holds it for reading and cannot also write it");
          }
          return Shared;
        }
      }
    }
    try {
      if (!LockWithin(Handle, Mode, Path, Deadline)) {
        throw EInOutError(
            ETIMEDOUT, Path, "cannot lock",
            "another process holds it (waited " + std::to_string(Timeout.count()) + " ms)");
      }
    } catch (...) {
      ::CloseHandle(Handle);
      throw;
    }
    // Saves made here never replace the file, but one made on a POSIX system sharing the
    // folder may have renamed a new file over the one we opened while we waited.
    const TFileIdentity Named = FileIdentity(Path);
    if (Named.Exists && TIdentity{Named.Device, Named.Inode} == Opened) {
      std::shared_ptr<TFileLock> Lock(new TFileLock(Handle, Mode, Opened, Path));
      const std::lock_guard Guard(RegistryMutex);
      Registry()[Opened] = Lock;
      return Lock;
    }
    ::CloseHandle(Handle);
  }
}

TFileLock::~TFileLock() {
  {
    const std::lock_guard Guard(RegistryMutex);
    const auto Entry = Registry().find(FIdentity);
    if (Entry != Registry().end() && Entry->second.expired()) Registry().erase(Entry);
  }
  OVERLAPPED Position = LockPosition();
  ::UnlockFileEx(FHandle, 0, 1, 0, &Position);
  ::CloseHandle(FHandle);
}

// A save on Windows rewrites the file in place and never renames a new file over it: a file
// that another process holds open cannot be replaced there.
void TFileLock::LockSuccessor(TFileHandle) {
  throw EInOutError(ENOTSUP, FPath, "cannot lock", "saves here never replace the file");
}

void TFileLock::AdoptSuccessor() {}

void TFileLock::DropSuccessor() noexcept {}

}  // namespace quorsec
