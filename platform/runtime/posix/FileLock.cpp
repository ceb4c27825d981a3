#include "platform/runtime/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/posix/RequireRegular.h"

namespace quorsec {

namespace {

// The locks this process holds, by the identity of the locked file. A forked child finds its
// parent's entries here and must not take them for its own.
std::mutex RegistryMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<TFileLock>> &Registry() {
  static std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<TFileLock>> Locks;
  static pid_t Owner = ::getpid();
  if (Owner != ::getpid()) {
    Locks.clear();
    Owner = ::getpid();
  }
  return Locks;
}

std::pair<std::uint64_t, std::uint64_t> IdentityOf(const struct stat &Info) {
  return {Info.st_dev, Info.st_ino};
}

// One attempt; false while another holder has it.
bool TryLock(int Handle, TLockMode Mode, const std::string &Path) {
  struct flock Whole {};
  Whole.l_type = Mode == TLockMode::Shared ? F_RDLCK : F_WRLCK;
  Whole.l_whence = SEEK_SET;
  if (::fcntl(Handle, F_OFD_SETLK, &Whole) == 0) return true;
  if (errno == EAGAIN || errno == EACCES || errno == EINTR) return false;
  throw EInOutError(errno, Path, "cannot lock");
}

// Polls rather than blocks: a blocking lock request cannot be given a time limit without
// signals, which a library must leave to its host.
bool LockWithin(int Handle, TLockMode Mode, const std::string &Path,
                std::chrono::steady_clock::time_point Deadline) {
  auto Pause = std::chrono::milliseconds(1);
  while (!TryLock(Handle, Mode, Path)) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(Pause);
    Pause = std::min(Pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

void Unlock(int Handle) {
  struct flock Whole {};
  Whole.l_type = F_UNLCK;
  Whole.l_whence = SEEK_SET;
  ::fcntl(Handle, F_OFD_SETLK, &Whole);
}

// Opens Path as what a lock of Mode needs, only when it is a regular file. O_NONBLOCK: opening
// a FIFO must not wait for a writer before the check can refuse it.
int OpenRegular(const std::string &Path, TLockMode Mode, struct stat &Opened) {
  struct stat Named {};
  if (::stat(Path.c_str(), &Named) != 0) throw EInOutError(errno, Path, "cannot open");
  RequireRegularFile(Named, Path);
  const int Access = Mode == TLockMode::Shared ? O_RDONLY : O_RDWR;
  const int Handle = ::open(Path.c_str(), Access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Handle < 0) throw EInOutError(errno, Path, "cannot open");
  try {
    if (::fstat(Handle, &Opened) != 0) throw EInOutError(errno, Path, "cannot open");
    RequireRegularFile(Opened, Path);  // it may have been replaced since the stat
  } catch (...) {
    ::close(Handle);
    throw;
  }
  return Handle;
}

}  // namespace

TFileLock::TFileLock(int Handle, TLockMode Mode, TIdentity Identity, std::string Path)
    : FHandle(Handle),
      FMode(Mode),
      FOwner(::getpid()),
      FIdentity(Identity),
      FPath(std::move(Path)) {}

std::shared_ptr<TFileLock> TFileLock::Acquire(const std::string &Path, TLockMode Mode,
                                              std::chrono::milliseconds Timeout) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    struct stat Opened {};
    const int Handle = OpenRegular(Path, Mode, Opened);
    {
      const std::lock_guard Guard(RegistryMutex);
      const auto Held = Registry().find(IdentityOf(Opened));
      if (Held != Registry().end()) {
        if (auto Shared = Held->second.lock()) {
          ::close(Handle);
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
      ::close(Handle);
      throw;
    }
    // The holder we waited for may have renamed a new file over the one we opened.
    struct stat Named {};
    if (::stat(Path.c_str(), &Named) == 0 && IdentityOf(Named) == IdentityOf(Opened)) {
      std::shared_ptr<TFileLock> Lock(new TFileLock(Handle, Mode, IdentityOf(Opened), Path));
      const std::lock_guard Guard(RegistryMutex);
      Registry()[IdentityOf(Opened)] = Lock;
      return Lock;
    }
    ::close(Handle);
  }
}

TFileLock::~TFileLock() {
  if (FOwner != ::getpid()) {
    // A forked child's copy: the descriptors share the parent's lock, which is not ours to drop.
    ::close(FHandle);
    if (FSuccessor >= 0) ::close(FSuccessor);
    return;
  }
  DropSuccessor();
  {
    const std::lock_guard Guard(RegistryMutex);
    const auto Entry = Registry().find(FIdentity);
    if (Entry != Registry().end() && Entry->second.expired()) Registry().erase(Entry);
  }
  Unlock(FHandle);
  ::close(FHandle);
}

void TFileLock::LockSuccessor(int Handle) {
  DropSuccessor();
  // A descriptor of our own, so the lock outlives the writer's descriptor.
  const int Successor = ::fcntl(Handle, F_DUPFD_CLOEXEC, 0);
  if (Successor < 0) throw EInOutError(errno, FPath, "cannot lock");
  try {
    if (!TryLock(Successor, TLockMode::Exclusive, FPath))
      throw EInOutError(EAGAIN, FPath, "cannot lock");
  } catch (...) {
    ::close(Successor);
    throw;
  }
  FSuccessor = Successor;
}

void TFileLock::AdoptSuccessor() {
  struct stat Info {};
  if (FSuccessor < 0 || ::fstat(FSuccessor, &Info) != 0) return;
  const TIdentity Old = FIdentity;
  Unlock(FHandle);
  ::close(FHandle);
  FHandle = FSuccessor;
  FSuccessor = -1;
  FIdentity = IdentityOf(Info);
  const std::lock_guard Guard(RegistryMutex);
  auto Entry = Registry().find(Old);
  if (Entry == Registry().end()) return;
  std::weak_ptr<TFileLock> Self = std::move(Entry->second);
  Registry().erase(Entry);
  Registry()[FIdentity] = std::move(Self);
}

void TFileLock::DropSuccessor() noexcept {
  if (FSuccessor < 0) return;
  Unlock(FSuccessor);
  ::close(FSuccessor);
  FSuccessor = -1;
}

}  // namespace quorsec
