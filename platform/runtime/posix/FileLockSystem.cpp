#include "platform/runtime/FileLockSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/posix/RequireRegular.h"

// Open-file-description locks on the whole file.

namespace quorsec::FileLockSystem {

namespace {

TIdentity IdentityOf(const struct stat &Info) {
  return {Info.st_dev, Info.st_ino};
}

}  // namespace

void Unlock(TFileHandle Handle) noexcept {
  struct flock Whole {};
  Whole.l_type = F_UNLCK;
  Whole.l_whence = SEEK_SET;
  ::fcntl(Handle, F_OFD_SETLK, &Whole);
}

// Opens Path as what a lock of Mode needs, only when it is a regular file. O_NONBLOCK: opening
// a FIFO must not wait for a writer before the check can refuse it.
TFileHandle OpenRegular(const std::string &Path, TLockMode Mode, TIdentity &Identity) {
  struct stat Named {};
  if (::stat(Path.c_str(), &Named) != 0) throw EInOutError(errno, Path, "cannot open");
  RequireRegularFile(Named, Path);
  const int Access = Mode == TLockMode::Shared ? O_RDONLY : O_RDWR;
  const int Handle = ::open(Path.c_str(), Access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Handle < 0) throw EInOutError(errno, Path, "cannot open");
  try {
    struct stat Opened {};
    if (::fstat(Handle, &Opened) != 0) throw EInOutError(errno, Path, "cannot open");
    RequireRegularFile(Opened, Path);  // it may have been replaced since the stat
    Identity = IdentityOf(Opened);
  } catch (...) {
    ::close(Handle);
    throw;
  }
  return Handle;
}

bool IdentityOf(TFileHandle Handle, TIdentity &Identity) {
  struct stat Info {};
  if (::fstat(Handle, &Info) != 0) return false;
  Identity = IdentityOf(Info);
  return true;
}

std::int64_t CurrentProcess() noexcept {
  return ::getpid();
}

}  // namespace quorsec::FileLockSystem

namespace quorsec {

bool TFileSystem::TryLock(TFileHandle Handle, TLockMode Mode, const std::string &Path) {
  struct flock Whole {};
  Whole.l_type = Mode == TLockMode::Shared ? F_RDLCK : F_WRLCK;
  Whole.l_whence = SEEK_SET;
  if (::fcntl(Handle, F_OFD_SETLK, &Whole) == 0) return true;
  if (errno == EAGAIN || errno == EACCES || errno == EINTR) return false;
  throw EInOutError(errno, Path, "cannot lock");
}

}  // namespace quorsec
