#include "platform/runtime/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileLockSystem.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"

namespace quorsec {

namespace {

using FileLockSystem::TIdentity;

// The locks this process holds, by the identity of the locked file. A forked child finds its
// parent's entries here and must not take them for its own.
std::mutex RegistryMutex;
std::map<TIdentity, std::weak_ptr<TFileLock>> &Registry() {
  static std::map<TIdentity, std::weak_ptr<TFileLock>> Locks;
  static std::int64_t Owner = FileLockSystem::CurrentProcess();
  if (Owner != FileLockSystem::CurrentProcess()) {
    Locks.clear();
    Owner = FileLockSystem::CurrentProcess();
  }
  return Locks;
}

// Polls rather than blocks: a blocking lock request cannot be given a time limit without
// signals, which a library must leave to its host.
bool LockWithin(TFileHandle Handle, TLockMode Mode, const std::string &Path,
                std::chrono::steady_clock::time_point Deadline) {
  auto Pause = std::chrono::milliseconds(1);
  while (!FileSystem().TryLock(Handle, Mode, Path)) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(Pause);
    Pause = std::min(Pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

bool StillNamed(const std::string &Path, const TIdentity &Opened) {
  const TFileIdentity Named = FileIdentity(Path);
  return Named.Exists && TIdentity{Named.Device, Named.Inode} == Opened;
}

}  // namespace

TFileLock::TFileLock(TFileHandle Handle, TLockMode Mode, TIdentity Identity, std::string Path)
    : FHandle(Handle),
      FMode(Mode),
      FOwner(FileLockSystem::CurrentProcess()),
      FIdentity(Identity),
      FPath(std::move(Path)) {}

std::shared_ptr<TFileLock> TFileLock::Acquire(const std::string &Path, TLockMode Mode,
                                              std::chrono::milliseconds Timeout) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    TIdentity Opened;
    const TFileHandle Handle = FileLockSystem::OpenRegular(Path, Mode, Opened);
    {
      const std::lock_guard Guard(RegistryMutex);
      const auto Held = Registry().find(Opened);
      if (Held != Registry().end()) {
        if (auto Shared = Held->second.lock()) {
          CloseFileQuietly(Handle);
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
      CloseFileQuietly(Handle);
      throw;
    }
    // The holder we waited for may have renamed a new file over the one we opened.
    if (StillNamed(Path, Opened)) {
      std::shared_ptr<TFileLock> Lock(new TFileLock(Handle, Mode, Opened, Path));
      const std::lock_guard Guard(RegistryMutex);
      Registry()[Opened] = Lock;
      return Lock;
    }
    CloseFileQuietly(Handle);
  }
}

TFileLock::~TFileLock() {
  if (FOwner != FileLockSystem::CurrentProcess()) {
    // A forked child's copy: the descriptors share the parent's lock, which is not ours to drop.
    CloseFileQuietly(FHandle);
    if (FSuccessor != NoFileHandle) CloseFileQuietly(FSuccessor);
    return;
  }
  DropSuccessor();
  {
    const std::lock_guard Guard(RegistryMutex);
    const auto Entry = Registry().find(FIdentity);
    if (Entry != Registry().end() && Entry->second.expired()) Registry().erase(Entry);
  }
  FileLockSystem::Unlock(FHandle);
  CloseFileQuietly(FHandle);
}

void TFileLock::LockSuccessor(TFileHandle Handle) {
  DropSuccessor();
  // A handle of our own, so the lock outlives the writer's handle.
  TFileHandle Successor = NoFileHandle;
  try {
    Successor = DuplicateFile(Handle, FPath);
  } catch (const EInOutError &Error) {
    throw EInOutError(Error.ErrorCode(), FPath, "cannot lock");
  }
  try {
    if (!FileSystem().TryLock(Successor, TLockMode::Exclusive, FPath))
      throw EInOutError(EAGAIN, FPath, "cannot lock");
  } catch (...) {
    CloseFileQuietly(Successor);
    throw;
  }
  FSuccessor = Successor;
}

void TFileLock::AdoptSuccessor() {
  TIdentity Successor;
  if (FSuccessor == NoFileHandle || !FileLockSystem::IdentityOf(FSuccessor, Successor)) return;
  const TIdentity Old = FIdentity;
  FileLockSystem::Unlock(FHandle);
  CloseFileQuietly(FHandle);
  FHandle = FSuccessor;
  FSuccessor = NoFileHandle;
  FIdentity = Successor;
  const std::lock_guard Guard(RegistryMutex);
  auto Entry = Registry().find(Old);
  if (Entry == Registry().end()) return;
  std::weak_ptr<TFileLock> Self = std::move(Entry->second);
  Registry().erase(Entry);
  Registry()[FIdentity] = std::move(Self);
}

void TFileLock::DropSuccessor() noexcept {
  if (FSuccessor == NoFileHandle) return;
  FileLockSystem::Unlock(FSuccessor);
  CloseFileQuietly(FSuccessor);
  FSuccessor = NoFileHandle;
}

}  // namespace quorsec
